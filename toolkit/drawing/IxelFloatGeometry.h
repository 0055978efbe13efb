// Float geometry: points, rectangles and Bezier path points in float coordinates.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PointF {
  float h;
  float v;
};
static_assert(sizeof(PointF) == 8, "PointF is 8 bytes");

// Another order than Rect: left, top, right, bottom. Empty when left >= right or top >= bottom.
struct RectF {
  float left;
  float top;
  float right;
  float bottom;
};
static_assert(sizeof(RectF) == 16, "RectF is 16 bytes");

// One point of a closed path: segment k runs from anchor k through out of k and in of k + 1
// to anchor k + 1, and the last point joins the first.
struct CurvePointF {
  PointF anchor;
  PointF in;
  PointF out;
};
static_assert(sizeof(CurvePointF) == 24, "CurvePointF is 24 bytes");
