// A colour cursor resource for the cursor tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace cursortest {

inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v >> 16));
  Put16(b, at + 2, static_cast<uint16_t>(v));
}

// A 16 x 16 'crsr' at 2 bits a pixel: the pixel map at 96, the pixels (4 bytes a row) at
// 146, the colour table of four entries (white, red, green, black) after them. Every pixel of
// row y has index y % 4; the mask covers the left half.
inline std::vector<uint8_t> CrsrFixture() {
  const size_t pm = 96, data = pm + 50, table = data + 64;
  std::vector<uint8_t> b(table + 8 + 4 * 8, 0);
  Put16(b, 0, 0x8001);
  Put32(b, 2, pm);
  Put32(b, 6, data);
  for (int y = 0; y < 16; ++y) b[52 + y * 2] = 0xFF;  // mask: x 0..7
  Put16(b, 84, 3);                                       // hot spot v
  Put16(b, 86, 5);                                       // hot spot h
  Put16(b, pm + 4, 0x8004);
  Put16(b, pm + 10, 16);
  Put16(b, pm + 12, 16);
  Put16(b, pm + 32, 2);
  Put32(b, pm + 42, table);
  for (int y = 0; y < 16; ++y) memset(&b[data + y * 4], (y % 4) * 0x55, 4);
  Put16(b, table + 6, 3);
  const uint16_t colors[4][3] = {{0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    Put16(b, table + 8 + i * 8, static_cast<uint16_t>(i));
    for (int c = 0; c < 3; ++c) Put16(b, table + 8 + i * 8 + 2 + c * 2, colors[i][c]);
  }
  return b;
}

}  // namespace cursortest
