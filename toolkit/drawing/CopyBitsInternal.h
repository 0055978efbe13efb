// Not for use outside toolkit/drawing/: the resolved form of a bit map that the copy
// code reads, the masked resampler and the cache of resampled images.
#pragma once

#include <cstdint>

#include "toolkit/cache/IxelBlockCache.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelCopyBuffer.h"

// A bit map as the copy reads it: its pixels, depth, table and device box.
struct CopySource {
  uint8_t* pixels;
  int32_t rowBytes;
  int16_t depth;
  CTabHandle table;
  int32_t scale;        // device pixels per unit of the map
  Rect bounds;
  int32_t boxWidth;     // device pixels readable from the first pixel
  int32_t boxHeight;
  int64_t byteLength;   // bytes readable from the first pixel
  PortRecord* port;     // null for a free-standing map
};

// False when the map has no pixels, or (reported once) a depth no copy reads.
bool ResolveCopySource(const BitMap* map, CopySource* out);
// The colour image and the coverage image of a source masked by a map over the same
// rectangle, resampled to width x height units at the scale. 0 when memory is short.
int16_t PrepareMaskedCopyBuffers(const BitMap* src, const BitMap* mask, const Rect* srcRect,
                                 int32_t width, int32_t height, int32_t scale, CopyBuffer* colour,
                                 CopyBuffer* coverage);
// The cache of resampled images, null before its first use.
BlockCache* GetCopyBitsCache();
