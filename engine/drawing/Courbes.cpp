/*
 * Draws link segments between two ends, from swelling curves to brackets and waves, and the grid
 * behind curve editors. DessineCourbeLiaison sends styles 0, 4, 6 and 7 through Courbe, which
 * samples a curve through a middle point, then to Bande or Motif, which add thicknesses and pass
 * the points on to CourbesEpaisses. Styles 1, 2, 3 and 5 are drawn with the port's pen, sized
 * beforehand and set to 1 x 1 afterwards.
 */
#include "engine/drawing/Courbes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/drawing/CourbesEpaisses.h"
#include "engine/layout/Zoom.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatGeometry.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/render/IxelCurveRender.h"

void DessineFondGraphe(const Rect* r) {
  if (r == nullptr) return;
  PenState saved{};
  GetPenState(&saved);
  const RGBColor fond{0, 0, 0x7530}, fine{0, 0, 0x9C40}, forte{0, 0, 0xC350};
  RGBForeColor(&fond);
  PaintRect(r);
  PenNormal();
  // The counter is 32-bit because right can be close to 32767, where adding 16 would overflow an
  // int16_t.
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

// Clamping replaces a plain narrowing, which would wrap 40000 to -25536 and throw the line across
// the port.
void LigneBornee(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  auto borne = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
  MoveTo(borne(x1), borne(y1));
  LineTo(borne(x2), borne(y2));
}

CurvePointF CoinCourbe(float x, float y) {
  CurvePointF c{};
  c.anchor = PointF{x, y};
  c.in = c.anchor;
  c.out = c.anchor;
  return c;
}

namespace {

struct Pt {
  float x, y;
};

int16_t Court(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// Points of the curve through S, K and E (K reached at the middle).
std::vector<Pt> Courbe(Pt s, Pt k, Pt e, int n) {
  // Control point that makes the quadratic pass through K at u = 0.5, where the weights are 1/4,
  // 1/2, 1/4. With S.y = 0, K.y = 10, E.y = 0 it lies at 20, and 20 / 2 gives back 10.
  Pt c{2 * k.x - (s.x + e.x) / 2, 2 * k.y - (s.y + e.y) / 2};
  std::vector<Pt> v;
  for (int i = 0; i <= n; ++i) {
    float u = static_cast<float>(i) / n, a = (1 - u) * (1 - u), b = 2 * u * (1 - u), d = u * u;
    v.push_back({a * s.x + b * c.x + d * e.x, a * s.y + b * c.y + d * e.y});
  }
  return v;
}

// A filled curve of varying thickness through the points: thickness `w0` at the ends and `w1` at
// the middle (tenths of a drawing unit, as the curve of varying thickness counts them).
void Bande(const std::vector<Pt>& v, float w0, float w1, float valeur) {
  // Needs at least two points, since n divides below.
  const int n = static_cast<int>(v.size()) - 1;
  std::vector<PointCourbeEpaisse> points;
  for (int i = 0; i <= n; ++i) {
    const float u = static_cast<float>(i) / n;
    // Linear rise to the middle and back: with w0 = 3 and w1 = 12, a quarter of the way along
    // gives 7.5.
    const float w = w0 + (w1 - w0) * (1 - std::fabs(2 * u - 1));
    points.push_back(PointCourbeEpaisse{v[i].x, v[i].y, w});
  }
  DessineCourbePoints(1, points.data(), static_cast<int32_t>(points.size()), 20, static_cast<int16_t>(valeur));
}

// Dots (style 4), dashes (6) or waves (7) along the curve, the thickness t at every point.
void Motif(const std::vector<Pt>& v, float t, int16_t style, float valeur) {
  std::vector<PointCourbeEpaisse> points;
  for (const Pt& p : v) points.push_back(PointCourbeEpaisse{p.x, p.y, t});
  // Truncated to agree with Bande, which passes the same value as an int16_t: 10.24 becomes 10 in
  // both.
  DessineCourbeStyle(style, 1, points.data(), static_cast<int32_t>(points.size()), std::trunc(valeur), 20);
}

// Each period is half dash, half gap, and the last dash is cut at the end point. A length of 20
// with period 8 gives dashes 0-4, 8-12 and 16-20.
void Tirets(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t periode) {
  double dx = x2 - x1, dy = y2 - y1, l = std::sqrt(dx * dx + dy * dy);
  if (l <= 0 || periode <= 0) return;
  for (double a = 0; a < l; a += periode) {
    double b = std::min(l, a + periode * 0.5);
    LigneBornee(static_cast<int32_t>(x1 + dx * a / l), static_cast<int32_t>(y1 + dy * a / l),
          static_cast<int32_t>(x1 + dx * b / l), static_cast<int32_t>(y1 + dy * b / l));
  }
}

void Vague(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t longueur) {
  double dx = x2 - x1, dy = y2 - y1, l = std::sqrt(dx * dx + dy * dy);
  if (l <= 0 || longueur <= 0) return;
  // Unit normal to the line; the wave swings a quarter of its wavelength to either side.
  double nx = -dy / l, ny = dx / l, amp = longueur / 4.0;
  // Eight pen strokes per wavelength: length 64 with wavelength 16 gives 32 strokes. Very short
  // lines still get two.
  int pas = std::max(2, static_cast<int>(l / longueur * 8));
  MoveTo(Court(x1), Court(y1));
  for (int i = 1; i <= pas; ++i) {
    double a = l * i / pas, o = amp * std::sin(2 * M_PI * a / longueur);
    LineTo(Court(static_cast<int32_t>(x1 + dx * a / l + nx * o)),
           Court(static_cast<int32_t>(y1 + dy * a / l + ny * o)));
  }
}

}  // namespace

void DessineCourbeLiaison(int16_t style, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx,
                          float parametre, int32_t cy, int32_t epaisseur) {
  if (std::abs(x2 - x1) > 10000) return;
  Pt S{float(x1), float(y1)}, K{float(cx), float(cy)}, E{float(x2), float(y2)};
  // A tension of 6 for a parameter of zero or less, 12 for 1.
  float valeur = 6.0f * (std::sqrt(std::max(parametre, 0.0f)) + 1.0f);
  if (style == 0) {
    Bande(Courbe(S, K, E, 8), epaisseur / 4.0f, static_cast<float>(epaisseur), valeur);
    return;
  }
  if (style == 4 || style == 6 || style == 7) {
    // At least 1, because the line styles draw nothing for a thickness below 1.
    Motif(Courbe(S, K, E, 8), static_cast<float>(std::max(epaisseur, 1)), style, valeur);
    return;
  }
  int16_t pen = static_cast<int16_t>(std::max(epaisseur / 5, 1));
  PenSize(pen, pen);
  // Height of K above or below the chord at cx, used to shift the bracket parallel to the chord.
  // From (0, 0) to (100, 20) with K at (50, -30), the chord is at 10, so d = -40. The product is
  // 64-bit to avoid overflow, and equal x values skip the division.
  int32_t d = x1 != x2 ? cy - static_cast<int32_t>(y1 + static_cast<int64_t>(cx - x1) * (y2 - y1) / (x2 - x1)) : 0;
  switch (style) {
    case 1:
      if (x1 != x2) {
        LigneBornee(x1, y1, x1, y1 + d);
        LigneBornee(x1, y1 + d, x2, y2 + d);
        LigneBornee(x2, y2 + d, x2, y2);
      } else {
        // With the ends one above the other there is no chord height to use, so the bracket opens
        // sideways by a fixed width.
        int32_t w = DocToScreen(4);
        LigneBornee(x1, y1, x1 + w, y1);
        LigneBornee(x1 + w, y1, x1 + w, y2);
        LigneBornee(x1 + w, y2, x2, y2);
      }
      break;
    case 2:
      if (x1 != x2) {
        int32_t per = DocToScreen(8);
        Tirets(x1, y1, x1, y1 + d, per);
        Tirets(x1, y1 + d, x2, y2 + d, per);
        Tirets(x2, y2 + d, x2, y2, per);
      }
      break;
    case 3:
      Vague(x1, y1, x2, y2, DocToScreen(16));
      break;
    case 5:
      LigneBornee(x1, y1, x2, y2);
      break;
    default:
      break;
  }
  PenSize(1, 1);
}
