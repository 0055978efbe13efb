#include "engine/drawing/Courbes.h"

#include <algorithm>
#include <cmath>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"

// Least form: a quadratic through the three points drawn as 32 pen strokes whose width grows to the
//   middle; no anti-aliased outline.
void DessineCourbe(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t largeurBouts,
                   int32_t largeurMilieu) {
  // The quadratic whose middle passes through the second point.
  const double cx = 2.0 * x2 - (x1 + x3) / 2.0, cy = 2.0 * y2 - (y1 + y3) / 2.0;
  constexpr int kPas = 32;
  PenState saved{};
  GetPenState(&saved);
  double px = x1, py = y1;
  for (int i = 1; i <= kPas; ++i) {
    const double t = static_cast<double>(i) / kPas, u = 1.0 - t;
    const double x = u * u * x1 + 2 * u * t * cx + t * t * x3, y = u * u * y1 + 2 * u * t * cy + t * t * y3;
    const double milieu = 1.0 - std::fabs(2.0 * t - 1.0);
    const int16_t w = static_cast<int16_t>(std::max<long>(1, std::lround(largeurBouts + (largeurMilieu - largeurBouts) * milieu)));
    PenSize(w, w);
    MoveTo(static_cast<int16_t>(std::lround(px) - w / 2), static_cast<int16_t>(std::lround(py) - w / 2));
    LineTo(static_cast<int16_t>(std::lround(x) - w / 2), static_cast<int16_t>(std::lround(y) - w / 2));
    px = x;
    py = y;
  }
  SetPenState(&saved);
}

void DessineFondGraphe(const Rect* r) {
  if (r == nullptr) return;
  PenState saved{};
  GetPenState(&saved);
  const RGBColor fond{0, 0, 0x7530}, fine{0, 0, 0x9C40}, forte{0, 0, 0xC350};
  RGBForeColor(&fond);
  PaintRect(r);
  PenNormal();
  for (int32_t x = r->left, i = 0; x < r->right; x += 16, ++i) {
    RGBForeColor(i % 5 == 0 ? &forte : &fine);
    MoveTo(static_cast<int16_t>(x), r->top);
    LineTo(static_cast<int16_t>(x), static_cast<int16_t>(r->bottom - 1));
  }
  for (int32_t y = r->top, i = 0; y < r->bottom; y += 16, ++i) {
    RGBForeColor(i % 5 == 0 ? &forte : &fine);
    MoveTo(r->left, static_cast<int16_t>(y));
    LineTo(static_cast<int16_t>(r->right - 1), static_cast<int16_t>(y));
  }
  SetPenState(&saved);
}
