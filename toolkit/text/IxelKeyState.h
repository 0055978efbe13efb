// State of the keyboard's keys.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

enum : int16_t { kShiftKeyCode = 56 };

// True while the key of that key code is down.
Boolean IsKeyCodeDown(int16_t keyCode);
