// Small BMP files for the tests that read pictures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/Bytes.h"

namespace testsupport {

// A w x h 24-bit BMP of one colour (0xRRGGBB), rows bottom-up as the format stores them.
inline Bytes BmpUni(int w, int h, uint32_t colour) {
  const int rowBytes = (w * 3 + 3) & ~3;
  Bytes v(54 + static_cast<size_t>(rowBytes) * static_cast<size_t>(h), 0);
  auto met32 = [&v](size_t at, uint32_t x) {
    for (int i = 0; i < 4; i++) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
  };
  v[0] = 'B';
  v[1] = 'M';
  met32(2, static_cast<uint32_t>(v.size()));
  met32(10, 54);
  met32(14, 40);
  met32(18, static_cast<uint32_t>(w));
  met32(22, static_cast<uint32_t>(h));
  v[26] = 1;
  v[28] = 24;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint8_t* p = &v[54 + static_cast<size_t>(y) * static_cast<size_t>(rowBytes) + static_cast<size_t>(x) * 3];
      p[0] = static_cast<uint8_t>(colour);
      p[1] = static_cast<uint8_t>(colour >> 8);
      p[2] = static_cast<uint8_t>(colour >> 16);
    }
  return v;
}

}  // namespace testsupport
