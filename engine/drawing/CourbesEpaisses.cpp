#include "engine/drawing/CourbesEpaisses.h"

#include <cmath>

#include "engine/layout/DessinVue.h"
#include "toolkit/drawing/IxelFloatPen.h"

namespace {
constexpr int32_t kPointsMax = 16;
}

// The points are joined by straight pieces; each side of the ribbon lies half the point's
// thickness away from the line.
// Least form: straight pieces between the points, each side half the point's thickness away; the
//   closing flag and pen size are not used.
void DessineCourbeEpaisse(int16_t, int16_t, const int16_t* t) {
  if (t == nullptr) return;
  float x[kPointsMax], y[kPointsMax], w[kPointsMax];
  int32_t n = 0;
  while (n < kPointsMax && t[3 * n] != kFinCourbe) {
    x[n] = static_cast<float>(XMiroir(t[3 * n]));
    y[n] = t[3 * n + 1];
    w[n] = t[3 * n + 2];
    ++n;
  }
  if (n < 2) return;
  CurvePointF* pts = EnsureCurvePoints(2 * n);
  if (pts == nullptr) return;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t a = i == 0 ? 0 : i - 1, b = i == n - 1 ? n - 1 : i + 1;
    float dx = x[b] - x[a], dy = y[b] - y[a];
    const float len = std::sqrt(dx * dx + dy * dy);
    const float nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 1;
    const float h = w[i] / 2;
    PointF p{x[i] + nx * h, y[i] + ny * h};
    PointF q{x[i] - nx * h, y[i] - ny * h};
    pts[i] = {p, p, p};
    pts[2 * n - 1 - i] = {q, q, q};
  }
  IxelPaintCurvePolygon(pts, 2 * n);
}
