// PackBits rows of pixel images, and turning points and rectangles about a centre.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Packs count bytes at *src into packets at *dst and advances both. The destination
// needs room for count + (count + 126) / 127 bytes.
void PackBits(const uint8_t** src, uint8_t** dst, int32_t count);
// Upper bound of the packed size of count bytes.
int32_t PackBitsBound(int32_t count);
// The rows (rowBytes apart, width & 0x7FFF bytes each) packed for a picture: each
// packed row after its length (a byte, or a big-endian word when rowBytes is above
// 250); below 8 row bytes the rows are copied. A new pointer block (tag 'Apc9'),
// *outLength its size; null when memory is short or the sizes overflow.
Ptr PackPictRows(const uint8_t* pixels, int32_t rowBytes, uint16_t width, int16_t rows, int32_t* outLength);

struct BitMap;
// Draws rows stored at data (available bytes there) into the current port through
// the pixel copier: packed rows (row bytes 8 or more) are unpacked first. Returns the
// position after the rows, or null when they run past the data or memory is short.
const uint8_t* DrawPackedBits(const uint8_t* data, int32_t available, BitMap* map, const Rect* src, const Rect* dst,
                              int16_t mode);

// Turns (h, v) about (cx, cy) by angle degrees, counter-clockwise on the screen.
void RotatePoint(int16_t cx, int16_t cy, float angle, int16_t* h, int16_t* v);
// The box, one unit larger on every side, of the rectangle's corners turned about
// (left, top + offset).
void RotatedRectBounds(Rect* r, float angle, int16_t offset);
