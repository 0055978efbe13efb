// Working images of pixel copies: any source depth made into 32-bit pixels of the
// destination rectangle's size, scaled (nearest pixel, or a box filter and bilinear
// interpolation when smoothing is on) and kept in a cache keyed by content.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelColors.h"

struct BitMap;

// A 32-bit image (blue, green, red, alpha) of bounds (0, 0, height, width) units.
struct CopyBuffer {
  uint8_t* pixels;
  int32_t rowBytes;
  Rect bounds;
  int32_t scale;   // device pixels per unit
  uint8_t owned;   // 1: allocated for this copy; 0: a view into a bit map
};

enum : uint8_t { kCopyDestinationSide = 0, kCopySourceSide = 1 };

// Makes the image of area (in the map's coordinates) at target's width and height and
// the scale. 0 when it cannot be allocated or the map's depth is not 1, 2, 4, 8, 16,
// 24 or 32 (reported once).
int16_t PrepareCopyBuffer(const BitMap* map, const Rect* area, const Rect* target, CopyBuffer* out,
                          int32_t scale, uint8_t side);
// Frees an owned image; views are left alone.
void ReleaseCopyBuffer(CopyBuffer* buffer);
// One pixel of a map, clamped to the clamp rectangle (device pixels); black becomes the
// current port's foreground and white its background.
void FetchPixelRGB(const uint8_t* pixels, int32_t rowBytes, int16_t depth, CTabHandle table,
                   int16_t x, int16_t y, const Rect* clamp, uint8_t* outRed, uint8_t* outGreen,
                   uint8_t* outBlue);

// Limits of the cache of resampled images (a negative value keeps that limit).
void SetCopyBitsCacheLimits(int32_t byteLimit, int32_t entryLimit);
void PurgeCopyBitsCache();
// 0 and 0 before the cache exists.
void GetCopyBitsCacheLimits(int32_t* byteLimit, int32_t* entryLimit);
