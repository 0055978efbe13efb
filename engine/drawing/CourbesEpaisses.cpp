/*
 * Turns a few points with thicknesses into a smooth filled shape, or into dots, dashes or waves
 * along its left edge. The drawing entry points for curves collect their points and go through
 * TraceAvecStyle, which records the style in gStyleTraceCourbe before calling TraceCourbe. That
 * style stays set after the drawing, so a direct call to TraceCourbe uses the last one recorded.
 * ContourCourbe builds the outline for both cases; TraceStyle then flattens it with
 * SubdiviseBezier and walks it by length.
 */
#include "engine/drawing/CourbesEpaisses.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "engine/layout/Miroir.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/render/IxelCurveSmoothing.h"

namespace {

// Capacity of the local arrays in DessineCourbe and DessineCourbeEpaisse; callers that pass their
// own point array are not held to it.
constexpr int32_t kPointsCourbeMax = 16;

int16_t gStyleTraceCourbe = 0;
void ResetStyleTraceCourbe() { gStyleTraceCourbe = 0; }
// The variable exists for its initialiser, which registers the reset at start-up.
[[maybe_unused]] const bool kStyleTraceReset = RegisterStateReset(StateLayer::kEngine, ResetStyleTraceCourbe);

float Distance(PointF a, PointF b) { return std::hypot(b.h - a.h, b.v - a.v); }

// Squared distance of c from the line a-b (the plain coordinate difference on an upright chord).
float EcartCarre(PointF a, PointF b, PointF c) {
  const float dx = b.h - a.h, dy = b.v - a.v;
  // Also catches a and b at the same place, where the division below would be 0 / 0.
  if (dy == 0) return (c.v - a.v) * (c.v - a.v);
  if (dx == 0) return (c.h - a.h) * (c.h - a.h);
  // The cross product over the chord length is the distance. For a = (0, 0), b = (3, 4), c = (5,
  // 0): 20 squared over 25 is 16, a distance of 4.
  const float cross = (c.h - a.h) * dy - (c.v - a.v) * dx;
  return cross * cross / (dx * dx + dy * dy);
}

PointF Milieu(PointF a, PointF b) { return PointF{(a.h + b.h) * 0.5f, (a.v + b.v) * 0.5f}; }

// The width r applies to the fractional form alone; the whole-unit form keeps the current pen size
// and truncates the coordinates.
void Ligne(bool fractionnel, float r, float x1, float y1, float x2, float y2) {
  if (fractionnel) {
    IxelPenSizeF(r, r);
    IxelMoveToF(x1, y1);
    IxelLineToF(x2, y2);
  } else {
    MoveTo(static_cast<int16_t>(x1), static_cast<int16_t>(y1));
    LineTo(static_cast<int16_t>(x2), static_cast<int16_t>(y2));
  }
}

// Dots, dashes or waves along the left side's flattened path.
void TraceStyle(const PointCourbeEpaisse* p, int32_t n, bool fractionnel, float tension) {
  int32_t maxT = 0;
  // The largest thickness, truncated to a whole number, sets the size and spacing of the whole
  // pattern; variations between points do not show in these styles.
  for (int32_t i = 0; i < n; ++i) maxT = std::max(maxT, static_cast<int32_t>(p[i].epaisseur));
  if (maxT < 1) return;
  const std::vector<CurvePointF> contour = ContourCourbe(p, n, false, tension);
  if (contour.size() < 2) return;
  std::vector<PointF> chemin;
  for (size_t i = 0; i + 1 < contour.size(); ++i)
    SubdiviseBezier(chemin, contour[i].anchor, contour[i].out, contour[i + 1].in, contour[i + 1].anchor, 0);
  if (chemin.size() < 2) return;
  float longueur = 0;
  for (size_t i = 0; i + 1 < chemin.size(); ++i) longueur += Distance(chemin[i], chemin[i + 1]);
  const int16_t style = gStyleTraceCourbe;
  // A wave spans the full thickness, a dot or dash step half of it. At thickness 8, dots have
  // radius 1 and centres about 4 apart.
  const float periode = style == 4 ? static_cast<float>(maxT) : maxT * 0.5f;
  int32_t pieces = static_cast<int32_t>(longueur / periode + 0.5f);
  // An odd number of steps gives an even number of positions, so each dash start has its end.
  if (style == 3) pieces |= 1;
  // The extra 0.01 keeps the last position just short of the end, so the loop still reaches it.
  // Length 50 in 13 pieces steps by about 3.843, and the fourteenth position falls at 49.96.
  const float pas = longueur / (static_cast<float>(pieces) + 0.01f);
  const float r = maxT * 0.125f;
  const float amplitude = maxT * 0.25f;
  bool enAttente = false;
  PointF memoire{0, 0};
  size_t segment = 0;
  float debutSegment = 0;
  for (float u = 0; u < longueur; u += pas) {
    // u only grows, so the search resumes from the segment reached last time. The bound keeps
    // segment + 1 a valid index.
    while (segment + 2 < chemin.size() && debutSegment + Distance(chemin[segment], chemin[segment + 1]) <= u) {
      debutSegment += Distance(chemin[segment], chemin[segment + 1]);
      ++segment;
    }
    const PointF a = chemin[segment], b = chemin[segment + 1];
    const float len = Distance(a, b);
    const float f = len > 0 ? (u - debutSegment) / len : 0;
    const PointF m{a.h + (b.h - a.h) * f, a.v + (b.v - a.v) * f};
    if (style == 2) {
      RectF ovale;
      SetRectF(&ovale, m.h - r, m.v - r, m.h + r, m.v + r);
      IxelPaintOvalF(&ovale);
    } else if (style == 3) {
      // Positions alternate between storing a dash's start and drawing to its end.
      if (!enAttente) {
        memoire = PointF{std::trunc(m.h), std::trunc(m.v)};
      } else {
        Ligne(fractionnel, r, memoire.h, memoire.v, m.h, m.v);
      }
      enAttente = !enAttente;
    } else {
      if (segment > 0) {
        const float dx = m.h - memoire.h, dy = m.v - memoire.v;
        const float d = std::hypot(dx, dy);
        if (d > 0) {
          // One sine period from the previous position to this one: theta reaches 32 x 0.19625 =
          // 6.28, where dx x 0.15915495 x theta is almost dx. The sine term moves the point at
          // right angles to the chord, and dividing by d makes its height equal to amplitude.
          const float ux = dx * 0.15915495f, uy = dy * 0.15915495f;
          float px = memoire.h, py = memoire.v, theta = 0;
          for (int k = 0; k <= 32; ++k) {
            const float s = amplitude * std::sin(theta) / d;
            const float qx = memoire.h + ux * theta - dy * s, qy = memoire.v + uy * theta + dx * s;
            Ligne(fractionnel, r, px, py, qx, qy);
            px = qx;
            py = qy;
            theta += 0.19625f;
          }
        }
      }
      memoire = PointF{std::trunc(m.h), std::trunc(m.v)};
    }
  }
}

void TraceAvecStyle(int16_t style, const PointCourbeEpaisse* points, int32_t count, int16_t fractional, float tension) {
  gStyleTraceCourbe = style;
  PenPatBlack();
  TraceCourbe(points, count, 0, fractional, tension);
}

}  // namespace

int16_t GetStyleTraceCourbe() { return gStyleTraceCourbe; }

std::vector<CurvePointF> ContourCourbe(const PointCourbeEpaisse* p, int32_t n, bool bothSides, float tension) {
  std::vector<CurvePointF> c;
  if (p == nullptr || n < 2) return c;
  c.resize(static_cast<size_t>(2 * n));
  // Point j moved off the line by its half thickness, to one side or the other.
  auto bord = [&](int32_t j, bool gauche) {
    float nx = 0, ny = 0;
    auto normale = gauche ? CurveNormalCCW : CurveNormalCW;
    auto inverse = gauche ? CurveNormalCW : CurveNormalCCW;
    // An end point has one neighbour, which serves as both. At the first point the direction p[1]
    // to p[0] runs against the curve, hence the opposite normal function from the other points.
    if (j == 0) {
      normale(&nx, &ny, p[1].x, p[1].y, p[0].x, p[0].y, p[1].x, p[1].y);
    } else {
      const PointCourbeEpaisse& suivant = j == n - 1 ? p[n - 2] : p[j + 1];
      inverse(&nx, &ny, p[j - 1].x, p[j - 1].y, p[j].x, p[j].y, suivant.x, suivant.y);
    }
    // Half the width, from a thickness in tenths: 12 gives 0.6 on either side.
    const double h = 0.05 * p[j].epaisseur;
    const PointF a{static_cast<float>(p[j].x + nx * h), static_cast<float>(p[j].y + ny * h)};
    return CurvePointF{a, a, a};
  };
  // Out along one side, back along the other.
  for (int32_t j = 0; j < n; ++j) c[static_cast<size_t>(j)] = bord(j, true);
  // With three points, the left side fills 0 to 2 and the right side of points 2, 1, 0 fills 3 to
  // 5, so the outline closes without crossing over.
  for (int32_t k = n - 1; k >= 0; --k) c[static_cast<size_t>(2 * n - 1 - k)] = bord(k, false);
  SmoothCurvePoints(c.data(), static_cast<int16_t>(2 * n), true, tension);
  // Cut after smoothing, so that the left side alone has gone through the same smoothing as the
  // filled outline.
  if (!bothSides) c.resize(static_cast<size_t>(n));
  return c;
}

void SubdiviseBezier(std::vector<PointF>& list, PointF p0, PointF c1, PointF c2, PointF p3, int32_t depth) {
  const float dx = p3.h - p0.h, dy = p3.v - p0.v;
  // Stops when the chord is shorter than 2 units, when both controls lie close to it, or at depth
  // 7, which bounds a call from depth 0 to 128 pieces.
  if (depth > 6 || dx * dx + dy * dy < 4 || (EcartCarre(p0, p3, c1) < 4 && EcartCarre(p0, p3, c2) < 0.05f)) {
    list.push_back(p0);
    list.push_back(c1);
    list.push_back(c2);
    return;
  }
  // Halves the curve by repeated midpoints. The point m ends the first half and starts the second;
  // as end points are left out, it is added once.
  const PointF a = Milieu(p0, c1), b = Milieu(c1, c2), c = Milieu(c2, p3);
  const PointF d = Milieu(a, b), e = Milieu(b, c), m = Milieu(d, e);
  SubdiviseBezier(list, p0, a, d, m, depth + 1);
  SubdiviseBezier(list, m, e, c, p3, depth + 1);
}

void TraceCourbe(const PointCourbeEpaisse* points, int32_t count, int16_t, int16_t fractional, float tension) {
  if (points == nullptr || count < 2) return;
  if (gStyleTraceCourbe == 0) {
    const std::vector<CurvePointF> contour = ContourCourbe(points, count, true, tension);
    if (!contour.empty()) IxelPaintCurvePolygon(contour.data(), static_cast<int32_t>(contour.size()));
    return;
  }
  TraceStyle(points, count, fractional != 0, tension);
}

void DessineCourbe(int fractional, int ignored, ...) {
  PointCourbeEpaisse p[kPointsCourbeMax];
  int32_t n = 0;
  va_list args;
  va_start(args, ignored);
  while (n < kPointsCourbeMax) {
    const int16_t x = static_cast<int16_t>(va_arg(args, int));
    // Tested before y and thickness are read, as nothing need follow the end mark, and before
    // mirroring, which could change its value.
    if (x == kFinCourbe) break;
    const int16_t y = static_cast<int16_t>(va_arg(args, int));
    const int16_t t = static_cast<int16_t>(va_arg(args, int));
    p[n++] = PointCourbeEpaisse{static_cast<float>(XMiroir(x)), static_cast<float>(y), static_cast<float>(t)};
  }
  va_end(args);
  TraceAvecStyle(0, p, n, static_cast<int16_t>(fractional), 6.0f);
}

void DessineCourbeEpaisse(int16_t fractional, int16_t, const int16_t* t) {
  if (t == nullptr) return;
  PointCourbeEpaisse p[kPointsCourbeMax];
  int32_t n = 0;
  // The count is checked first, so no more than 48 values are read from the array.
  while (n < kPointsCourbeMax && t[3 * n] != kFinCourbe) {
    p[n] = PointCourbeEpaisse{static_cast<float>(XMiroir(t[3 * n])), static_cast<float>(t[3 * n + 1]),
                       static_cast<float>(t[3 * n + 2])};
    ++n;
  }
  TraceAvecStyle(0, p, n, fractional, 6.0f);
}

// The points are used as given: unlike the triplet forms, x is not mirrored here.
void DessineCourbePoints(int16_t fractional, const PointCourbeEpaisse* points, int32_t count, int16_t, int16_t tension) {
  TraceAvecStyle(0, points, count, fractional, tension);
}

void DessineCourbeStyle(int16_t lineStyle, int16_t fractional, const PointCourbeEpaisse* points, int32_t count,
                        float tension, int16_t) {
  TraceAvecStyle(lineStyle == 4 ? 2 : lineStyle == 6 ? 3 : 4, points, count, fractional, tension);
}

void DessineSegment(int16_t fractional, float x1, float y1, float x2, float y2, float penWidth, float penHeight) {
  if (fractional != 0) {
    IxelPenSizeF(penWidth, penHeight);
    IxelMoveToF(x1, y1);
    IxelLineToF(x2, y2);
    return;
  }
  PenSize(static_cast<int16_t>(std::max(1.0f, penWidth)), static_cast<int16_t>(std::max(1.0f, penHeight)));
  MoveTo(static_cast<int16_t>(x1), static_cast<int16_t>(y1));
  LineTo(static_cast<int16_t>(x2), static_cast<int16_t>(y2));
}

void DessineCourbeTroisPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                              int32_t largeurBouts, int32_t largeurMilieu) {
  // A width w is a half-width of w / 2, that is a thickness of 10 w.
  const int bouts = std::clamp(largeurBouts * 10, 0, 32767), milieu = std::clamp(largeurMilieu * 10, 0, 32767);
  DessineCourbe(1, 20, static_cast<int>(x1), static_cast<int>(y1), bouts, static_cast<int>(x2), static_cast<int>(y2),
                milieu, static_cast<int>(x3), static_cast<int>(y3), bouts, static_cast<int>(kFinCourbe));
}
