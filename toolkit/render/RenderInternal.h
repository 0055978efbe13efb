// Not for use outside toolkit/render/: the pixels of a 32-bit port as the image
// operations walk them.
#pragma once

#include <cstdint>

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
