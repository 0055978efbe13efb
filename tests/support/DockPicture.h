// A stand-in picture for the Dock's icons (the icon folder's pictures are not in the tree):
// 100 x 100, a dark ring with a lighter centre on a transparent ground.
#pragma once

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelAlpha.h"

namespace testsupport {

inline PortRecord* DockRingPicture() {
  const Rect r{0, 0, 100, 100};
  PortRecord* p = NewAlphaOffscreen(&r);
  FillRectColorAlpha(p, &r, 0, 0, 0, 0);
  for (int16_t y = 0; y < 100; y++)
    for (int16_t x = 0; x < 100; x++) {
      const int d2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
      if (d2 < 40 * 40) SetPortPixel(p, x, y, d2 > 28 * 28 ? 20 : 240, 40, d2 > 28 * 28 ? 60 : 200, 255);
    }
  return p;
}

}  // namespace testsupport
