// Not for use outside toolkit/render/: the pixels of a 32-bit port as the image
// operations walk them, and the anti-aliased renderer's access to port stores and the
// copies of its layers into and out of them.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/render/IxelPathFill.h"

struct PortRecord;

struct PortPixels {
  uint8_t* base = nullptr;  // first pixel of the store
  int32_t rowBytes = 0;
  int32_t width = 0;        // device pixels, never past the store
  int32_t height = 0;
  int32_t scale = 1;
  bool alpha = false;       // the port has an alpha channel
};

// False for a port without 32-bit pixels. The area is bounds.right x bounds.bottom
// units from the first pixel when fromOrigin is set, else the bounds' own size.
bool OpenPortPixels(const PortRecord* port, PortPixels* out, bool fromOrigin);

inline uint8_t* PixelAt(const PortPixels& p, int32_t x, int32_t y) {
  return p.base + static_cast<int64_t>(y) * p.rowBytes + static_cast<int64_t>(x) * 4;
}

// Every pixel of the area, row by row.
template <typename F>
void ForEachPixel(const PortPixels& a, F f) {
  for (int32_t y = 0; y < a.height; ++y) {
    uint8_t* p = PixelAt(a, 0, y);
    for (int32_t x = 0; x < a.width; ++x, p += 4) f(p);
  }
}

// The port's whole store as a pixel buffer; false without a store of 24 or 32 bits.
bool PortStoreBuffer(PortRecord* port, PathPixelBuffer* out);
// Units from local coordinates to the store's first pixel (the frame insets outside frame mode).
void LocalToStoreOffset(const PortRecord* port, int32_t* h, int32_t* v);
// The size of the port's store in units; false without a store.
bool StoreUnits(PortRecord* port, int32_t* width, int32_t* height);
// A new 32-bit float offscreen at the port's scale holding the store area r (units from the
// store's first pixel), converted from a store of another depth; null when memory is short
// or the store cannot be read.
PortRecord* OffscreenOfStoreArea(PortRecord* port, const Rect& r);
// Copies the offscreen (of the store area r's size) onto that area of the current port
// through the drawing clip, blended at opacity 0..255.
void CopyLayerOntoPort(PortRecord* port, const Rect& r, PortRecord* layer, int16_t opacity);
