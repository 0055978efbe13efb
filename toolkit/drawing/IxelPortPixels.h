// Pixel primitives of ports with a pixel store: the span filler, pixel reader and
// span mover behind the integer rasterizer, for 8-bit and 32-bit stores.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Fills units left..right x top..bottom (inclusive, relative to the store) of the
// current port with its pen pattern, mode and colours, and reports the rectangle.
void FillPortSpan(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t localV,
                  int16_t boundsLeft);
// 32-bit fills on inclusive device pixels: modes 0, 1, 8 and 9, and the others.
void FillSpan32(int16_t left, int16_t top, int16_t right, int16_t bottom);
void FillSpan32Mode(int16_t left, int16_t top, int16_t right, int16_t bottom);
// The colour of unit (x, y); 0, or -1 (white) when the port has no pixels.
int16_t ReadPortPixel(int16_t x, int16_t y, RGBColor* out);
// Copies units x1..x2-1 of row y to (dx, dy) and reports the destination row.
void MovePortRow(int16_t x1, int16_t y, int16_t x2, int16_t dx, int16_t dy);

// The toolkit's highlight colour, (0x0000, 0xF000, 0x8000) at start.
void LMGetHiliteRGB(RGBColor* out);
void LMSetHiliteRGB(const RGBColor* color);
