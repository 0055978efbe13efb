// Random closed Bezier shapes of four points from a fixed seed, centred within a page:
// controls up to 60 pixels off their anchors, shapes up to about 300 pixels across. The
// renderer's benchmark and its golden-image test draw the same shapes.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/drawing/IxelFloatGeometry.h"

namespace testsupport {

struct RandomCurveShape {
  CurvePointF points[4];
};

inline std::vector<RandomCurveShape> RandomCurveShapes(int count, int width, int height) {
  std::vector<RandomCurveShape> v;
  uint32_t x = 2463534242u;
  auto next = [&x](int n) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<float>(x % static_cast<uint32_t>(n));
  };
  const float dir[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (int i = 0; i < count; ++i) {
    RandomCurveShape s;
    float cx = 150 + next(width - 300), cy = 150 + next(height - 300), r = 20 + next(100);
    for (int k = 0; k < 4; ++k) {
      PointF a{cx + dir[k][0] * (r + next(40)) + next(9) / 4, cy + dir[k][1] * (r + next(40)) + next(9) / 4};
      PointF in{a.h - dir[k][1] * next(60) + next(20) - 10, a.v + dir[k][0] * next(60) + next(20) - 10};
      PointF out{a.h + dir[k][1] * next(60) + next(20) - 10, a.v - dir[k][0] * next(60) + next(20) - 10};
      s.points[k] = CurvePointF{a, in, out};
    }
    v.push_back(s);
  }
  return v;
}

}  // namespace testsupport
