// The bytes of a 'cicn' resource with an 8-bit pixel map, for tests of colour icons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/Bytes.h"

namespace testsupport {

struct ColourIconDesc {
  int16_t width = 4;
  int16_t height = 2;
  std::vector<uint8_t> mask;    // stored mask rows (row bytes (width + 7) / 8); empty: all opaque
  std::vector<uint8_t> pixels;  // one index per pixel; empty: all 1
  std::vector<uint32_t> colours = {0xFFFFFF, 0xFF0000};  // 0xRRGGBB per index
};

inline std::string ColourIconBytes(const ColourIconDesc& desc) {
  const int16_t maskRow = static_cast<int16_t>((desc.width + 7) / 8);
  std::string s(82, '\0');
  PutBE(&s, 4, 0x8000u | static_cast<uint32_t>(desc.width), 2);  // pixel map: row bytes = width
  PutBE(&s, 10, static_cast<uint32_t>(desc.height), 2);
  PutBE(&s, 12, static_cast<uint32_t>(desc.width), 2);
  PutBE(&s, 32, 8, 2);  // pixel size
  PutBE(&s, 50 + 4, static_cast<uint32_t>(maskRow), 2);
  PutBE(&s, 50 + 10, static_cast<uint32_t>(desc.height), 2);
  PutBE(&s, 50 + 12, static_cast<uint32_t>(desc.width), 2);
  // The one-bit icon is empty (row bytes 0).
  std::vector<uint8_t> mask = desc.mask;
  if (mask.empty()) mask.assign(static_cast<size_t>(maskRow * desc.height), 0xFF);
  s.append(mask.begin(), mask.end());
  const size_t table = s.size();
  PutBE(&s, table + 6, static_cast<uint32_t>(desc.colours.size() - 1), 2);
  for (size_t i = 0; i < desc.colours.size(); ++i) {
    const size_t at = table + 8 + 8 * i;
    const uint32_t c = desc.colours[i];
    PutBE(&s, at, static_cast<uint32_t>(i), 2);
    PutBE(&s, at + 2, ((c >> 16) & 0xFF) * 0x101, 2);
    PutBE(&s, at + 4, ((c >> 8) & 0xFF) * 0x101, 2);
    PutBE(&s, at + 6, (c & 0xFF) * 0x101, 2);
  }
  std::vector<uint8_t> pixels = desc.pixels;
  if (pixels.empty()) pixels.assign(static_cast<size_t>(desc.width * desc.height), 1);
  s.append(pixels.begin(), pixels.end());
  return s;
}

}  // namespace testsupport
