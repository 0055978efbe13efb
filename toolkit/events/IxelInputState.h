// The keyboard's modifiers and the pointer now, as the platform's event pump keeps them.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Toolbox modifier bits of the keyboard: 0x200 left Shift, 0x2000 right Shift,
// 0x100 Control, 0x400 Caps Lock, 0x800 Alt.
uint16_t GetCurrentKeyModifiers();
// Global position of the pointer.
void GetMousePosition(Point* where);
// 0 no button, 1 left, 2 middle or right, 3 left and another.
int16_t QueryMouseButtons();
