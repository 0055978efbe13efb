// Pixel buffers of every surface (port stores, the screen buffer, shadow images) and the
// one routine that copies rectangles between them: clipping, depth conversion, opacity
// blending and rescaling.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Pixels: 1 byte an index into the palette (red, green, blue per entry), 2 bytes copied
// unchanged, 3 or 4 bytes blue, green, red (and alpha, or nothing, in the fourth byte).
struct KelvoDrawArea {
  int32_t paletteCount;
  uint8_t* palette;       // paletteCount x (red, green, blue)
  int32_t width;          // logical units (device pixels / scale)
  int32_t height;
  int32_t bytesPerPixel;  // 1, 2, 3 or 4
  int32_t rowBytes;       // bytes from one row of device pixels to the next
  int16_t ownsPixels;     // 1: the pixels are freed with the record
  uint8_t* pixels;        // top row first
  int32_t scale;          // device pixels per logical unit
};

// Widest row of device pixels an area may have: port widths are 16-bit device values.
constexpr int32_t kMaxDrawAreaDeviceSide = 32767;

// Bytes of a row and of the whole buffer, computed wide; false when a side is negative,
// passes kMaxDrawAreaDeviceSide, or the buffer would not fit one allocation.
bool DrawAreaBufferSize(int64_t deviceWidth, int64_t deviceHeight, int32_t bytesPerPixel,
                        int32_t* outRowBytes, size_t* outBytes);

// width and height in device pixels (kept as width / scale logical units); depth in bits
// (24 gives 3 bytes per pixel). With
// paletteCount the palette is copied from colourTable (RGBColor entries, high bytes kept;
// entries past the handle's end stay black). Null when the size is refused or memory is short.
KelvoDrawArea* KelvoNewDrawArea(int32_t width, int32_t height, int32_t depth, int32_t scale,
                                int32_t paletteCount, Handle colourTable);

// width and height logical; depth 24 gives 4 bytes per pixel. An 8-bit area gets the 256
// colours of the selector: 255 white-to-black grey, 254 black-to-white grey, else the
// standard palette. outPixels and outRowBytes (may be null) are cleared first and then set.
// fill is the value of every pixel byte. Null when the size is refused or memory is short.
KelvoDrawArea* KelvoNewScaledDrawArea(int16_t selector, int16_t width, int16_t height,
                                      int32_t scale, int16_t depth, Ptr* outPixels,
                                      int32_t* outRowBytes, uint8_t fill = 0);

// Frees owned pixels, the palette and the record; null does nothing.
void KelvoDisposeDrawArea(KelvoDrawArea* area);

// Copies width x height logical units from (srcLeft, srcTop) of src to (dstLeft, dstTop) of
// dst, clipped to both. opacity (low 16 bits, thousandths) is the weight of the destination
// pixel kept: 0 replaces, 1000 keeps. Unsupported depth pairs copy nothing and are reported.
void KelvoCopyDrawArea(const KelvoDrawArea* src, int32_t srcLeft, int32_t srcTop, int32_t width,
                       int32_t height, KelvoDrawArea* dst, int32_t dstLeft, int32_t dstTop,
                       int32_t opacity);
