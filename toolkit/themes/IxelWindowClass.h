// Window classes of the theme layer.
#pragma once

#include <cstdint>

#include "toolkit/windows/IxelWindows.h"

// Class record of a class id (0-15; others give class 0).
const IxelWindowClass* GetWindowClassRecord(int16_t classId);
void IxelSetWindowClass(WindowPtr window, int16_t classId);
