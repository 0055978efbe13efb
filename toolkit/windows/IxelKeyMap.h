// The key map of the keys held down, kept by the platform's key events.
#pragma once

#include "toolkit/core/IxelTypes.h"

enum : int16_t { kShiftKeyCode = 56 };

Boolean IsKeyCodeDown(int16_t keyCode);
void SetKeyCodeDown(int16_t keyCode, Boolean down);
