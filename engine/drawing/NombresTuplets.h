// The number (or ratio) of a tuplet in the music font, for the beam drawing and the palettes.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct NoletRecord;

// The music-font character of a digit 0-9.
uint8_t ChiffreMusical(int32_t digit);
// The text of n: its last digit, after the digit 1 when n > 9. `out` holds 3 bytes.
void TexteNombreTuplet(int32_t n, char* out);
// Draws the tuplet's number at (x, y) in the current character set: a lone number 0.4 of
// its width left of x, a full ratio m:d about x. The width drawn, 0 when the tuplet shows no
// number; `rect` (when given) gets the box of what is drawn.
float DessineNombreTuplet(const NoletRecord* tuplet, Rect* rect, float x, float y);
