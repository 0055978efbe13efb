// A one-pixel pattern of the colour 0xRRGGBB, as the theme's background brushes are: a port's
// back pattern that wins over its background colour.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/memory/IxelMemory.h"

namespace testsupport {

inline PixPatHandle BrosseUnie(uint32_t rgb) {
  auto pp = reinterpret_cast<PixPatHandle>(IxelNewHandleClear(sizeof(PixPat), FourCC("test")));
  (*pp)->patType = 1;
  Handle map = IxelNewHandleClear(sizeof(PixMap), FourCC("test"));
  auto* pm = reinterpret_cast<PixMap*>(*map);
  pm->rowBytes = 4;
  pm->flags = 1;
  pm->bounds = Rect{0, 0, 1, 1};
  pm->pixelSize = 32;
  pm->cmpCount = 3;
  pm->cmpSize = 8;
  (*pp)->patMap = map;
  Handle data = IxelNewHandleClear(4, FourCC("test"));
  auto* p = reinterpret_cast<uint8_t*>(*data);
  p[0] = static_cast<uint8_t>(rgb);
  p[1] = static_cast<uint8_t>(rgb >> 8);
  p[2] = static_cast<uint8_t>(rgb >> 16);
  (*pp)->patData = data;
  return pp;
}

}  // namespace testsupport
