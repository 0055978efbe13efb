#include "toolkit/render/IxelCurveSmoothing.h"

#include <cmath>

namespace {
constexpr float kControlShare = 0.09090909f;  // 1/11 of the segment, weighted by the neighbours
constexpr float kRoundEnd = 0.675f;

void Unit(float* x, float* y) {
  float len = std::sqrt(*x * *x + *y * *y);
  if (len == 0.0f) {
    *x = 0.0f;
    *y = 0.0f;
    return;
  }
  *x /= len;
  *y /= len;
}

float Distance(const PointF& a, const PointF& b) {
  float dh = b.h - a.h, dv = b.v - a.v;
  return std::sqrt(dh * dh + dv * dv);
}

// Rounds the segment from `from` to `to`: their facing controls bulge by the chord turned a
// quarter.
void RoundPair(CurvePointF* from, CurvePointF* to) {
  float dh = to->anchor.h - from->anchor.h, dv = to->anchor.v - from->anchor.v;
  float kh = -dv * kRoundEnd, kv = dh * kRoundEnd;
  to->in = {to->anchor.h + kh, to->anchor.v + kv};
  to->out = {to->anchor.h - kh, to->anchor.v - kv};
  from->out = {from->anchor.h + kh, from->anchor.v + kv};
  from->in = {from->anchor.h - kh, from->anchor.v - kv};
}
}  // namespace

void CurveTangent(float* tx, float* ty, float prevH, float prevV, float h, float v, float nextH,
                  float nextV) {
  float u1x = h - prevH, u1y = v - prevV;
  float u2x = nextH - h, u2y = nextV - v;
  Unit(&u1x, &u1y);
  Unit(&u2x, &u2y);
  float x = u1x + u2x, y = u1y + u2y;
  if (x == 0.0f && y == 0.0f) {
    x = u1x;
    y = u1y;
  }
  Unit(&x, &y);
  *tx = x;
  *ty = y;
}

void CurveNormalCW(float* nx, float* ny, float prevH, float prevV, float h, float v, float nextH,
                   float nextV) {
  float tx, ty;
  CurveTangent(&tx, &ty, prevH, prevV, h, v, nextH, nextV);
  *nx = -ty;
  *ny = tx;
}

void CurveNormalCCW(float* nx, float* ny, float prevH, float prevV, float h, float v, float nextH,
                    float nextV) {
  float tx, ty;
  CurveTangent(&tx, &ty, prevH, prevV, h, v, nextH, nextV);
  *nx = ty;
  *ny = -tx;
}

void SmoothCurvePoints(CurvePointF* points, int16_t count, bool roundEnds, float tension) {
  if (points == nullptr || count <= 0) return;
  int32_t n = count;
  auto at = [&](int32_t i) -> CurvePointF& { return points[((i % n) + n) % n]; };
  // The tangents wait in the controls as directions until the segments scale them.
  for (int32_t i = 0; i < n; i++) {
    const PointF& p = at(i - 1).anchor;
    const PointF& q = at(i).anchor;
    const PointF& r = at(i + 1).anchor;
    float tx, ty;
    CurveTangent(&tx, &ty, p.h, p.v, q.h, q.v, r.h, r.v);
    points[i].out = {tx, ty};
    points[i].in = {-tx, -ty};
  }
  // Each point's tangent is read before its controls become positions: the outgoing control
  // is overwritten by the segment it starts and the incoming one by the segment it ends.
  PointF firstTangent = points[0].out;
  PointF prevTangent = points[0].out;
  for (int32_t i = 0; i < n; i++) {
    CurvePointF& q = points[i];
    CurvePointF& r = at(i + 1);
    PointF tq = prevTangent;
    PointF tr = (i + 1 == n) ? firstTangent : r.out;
    prevTangent = tr;
    float a = Distance(at(i - 1).anchor, q.anchor);
    float h = Distance(q.anchor, r.anchor);
    float b = Distance(r.anchor, at(i + 2).anchor);
    float e = a + b;
    // Neighbours of length zero on both sides: the controls stay on the anchors.
    float sq = e > 0.0f ? tension * h * a * kControlShare / e : 0.0f;
    float sr = e > 0.0f ? tension * h * b * kControlShare / e : 0.0f;
    q.out = {q.anchor.h + tq.h * sq, q.anchor.v + tq.v * sq};
    r.in = {r.anchor.h - tr.h * sr, r.anchor.v - tr.v * sr};
  }
  if (roundEnds) {
    RoundPair(&points[n - 1], &points[0]);
    if (n / 2 - 1 >= 0) RoundPair(&points[n / 2 - 1], &points[n / 2]);
  }
}
