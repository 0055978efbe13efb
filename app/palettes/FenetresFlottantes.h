// Floating palettes among the windows.
#pragma once

#include "toolkit/windows/IxelWindows.h"

// The frontmost window that is not a floating palette, or null.
WindowPtr FrontNonFloatingWindow();
