// Floating palettes among the windows.
#pragma once

#include "toolkit/dialogs/IxelDialogs.h"  // FrontNonFloatingWindow
