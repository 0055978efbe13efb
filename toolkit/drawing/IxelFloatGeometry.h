// Float geometry: points, rectangles and Bezier path points in float coordinates,
// their conversions to the integer types, and rectangle lists of regions.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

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

void SetPointF(PointF* out, float h, float v);
void SetRectF(RectF* out, float left, float top, float right, float bottom);
void OffsetRectF(RectF* r, float dh, float dv);
// Negative values grow the rectangle.
void InsetRectF(RectF* r, float dh, float dv);
Boolean EmptyRectF(const RectF* r);
// All four sides at or beyond +-30000.
Boolean IsWholePlaneRectF(const RectF* r);
// out may be a or b; an empty rectangle never widens the other.
void UnionRectF(const RectF* a, const RectF* b, RectF* out);
void PointToPointF(Point p, PointF* out);
// Each coordinate plus 0.5, toward zero.
void PointFToPoint(PointF p, Point* out);
void RectToRectF(const Rect* r, RectF* out);
// The smallest integer rectangle covering r within -32000..32000.
void RectFToRect16(const RectF* r, Rect* out);
// Linear maps from one rectangle onto another; a source of zero extent gives an undefined
// coordinate, which the guarded forms replace by the destination's left (or top).
void MapPointF(PointF* p, const RectF* from, const RectF* to);
void MapRectF(RectF* r, const RectF* from, const RectF* to);
void MapPointFGuarded(float* h, float* v, const RectF* from, const RectF* to);
void MapRectFGuarded(RectF* r, const RectF* from, const RectF* to);
// A positive angle (degrees) turns counter-clockwise on screen.
void RotatePointF(float* h, float* v, float centreH, float centreV, float angle);
void RotateCurvePoints(CurvePointF* points, int32_t count, float centreH, float centreV, float angle);
// The arguments give the incoming control first; the record stores the anchor first.
void SetCurvePointF(CurvePointF* out, float inH, float inV, float anchorH, float anchorV, float outH,
                    float outV);

// A handle of RectF: the region's bounding rectangle, then one rectangle per interval of every
// scan band, each mapped from `from` onto `to` when both are given. A rectangular region, on
// a call not nested in another, gives the shared one-rectangle handle ('AcpU', valid until
// the next such call); otherwise a new 'Acp1' handle. Null when memory is short.
Handle RegionToRectFList(RgnHandle rgn, const RectF* from, const RectF* to);
// Null and the shared handle are left alone.
void DisposeRectFList(Handle list);

// Halves away from zero: the rounding of the float pen and the float shapes.
int32_t RoundFloatToInt(float value);
