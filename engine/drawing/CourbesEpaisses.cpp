#include "engine/drawing/CourbesEpaisses.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/Layout.h"
#include "toolkit/drawing/IxelFloatPen.h"

namespace {
constexpr int32_t kPointsMax = 16;
}

// Each side of the ribbon lies a twentieth of the point's thickness away from the points (the
// thickness counts tenths of a pixel); the sides run smoothly through their points and meet in
// straight caps at the ends.
// Least form: a Catmull-Rom path along each side, each side a twentieth of the point's thickness
//   away; the closing flag and pen size are not used.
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
    const float h = w[i] * 0.05f;
    PointF p{x[i] + nx * h, y[i] + ny * h};
    PointF q{x[i] - nx * h, y[i] - ny * h};
    pts[i] = {p, p, p};
    pts[2 * n - 1 - i] = {q, q, q};
  }
  // Control points a sixth of the chord between each point's neighbours on its own side.
  const int32_t total = 2 * n;
  for (int32_t k = 0; k < total; ++k) {
    const int32_t debut = k < n ? 0 : n, fin = debut + n - 1;
    const PointF& avant = pts[std::max(debut, k - 1)].anchor;
    const PointF& apres = pts[std::min(fin, k + 1)].anchor;
    const float tx = (apres.h - avant.h) / 6, ty = (apres.v - avant.v) / 6;
    const PointF a = pts[k].anchor;
    pts[k].in = k == debut ? a : PointF{a.h - tx, a.v - ty};
    pts[k].out = k == fin ? a : PointF{a.h + tx, a.v + ty};
  }
  IxelPaintCurvePolygon(pts, total);
}
