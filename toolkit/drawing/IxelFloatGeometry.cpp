/*
 * Converts points and rectangles between 16-bit and float form, maps them from one frame to
 * another, rotates them and flattens a region into a list of float rectangles. The plain mapping
 * functions divide by the size of the source frame, while the guarded ones accept a frame of no
 * width or height. RegionToRectFList builds on these and may return one shared handle, so its
 * results go back through DisposeRectFList.
 */
#include "toolkit/drawing/IxelFloatGeometry.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "toolkit/memory/IxelMemory.h"

namespace {
// Stays across resets: a shared scratch list, released by its last user.
Handle gSharedRectList = nullptr;
int16_t gRectListNesting = 0;

// Linear map: 5 in 0..10 goes to 5 x 200 / 10 + 100 = 200 in 100..300. fromA and fromB must
// differ.
float MapCoord(float x, float fromA, float fromB, float toA, float toB) {
  return (x - fromA) * (toB - toA) / (fromB - fromA) + toA;
}

float MapCoordGuarded(float x, float fromA, float fromB, float toA, float toB) {
  // A source span of zero has no ratio, so every coordinate lands on the first end of the target.
  if (fromB - fromA == 0) return toA;
  return MapCoord(x, fromA, fromB, toA, toB);
}

void MapOne(RectF* r, const RectF* from, const RectF* to) {
  if (from && to) MapRectF(r, from, to);
}

bool AppendRect(Handle list, const RectF& r) { return IxelPtrAndHand(&r, list, sizeof r) == noErr; }

// One rectangle per interval of every band of a region with scan data.
bool AppendBands(Handle list, RgnHandle rgn, const RectF* from, const RectF* to) {
  if (!InitRgnScratch()) return false;
  std::vector<int16_t> rowSet(kScanListWords);
  rowSet[0] = kScanEnd;
  // Copied: appending to the list may move memory, but not the region; still, the walk
  // works on a stable copy of the scan data.
  int32_t words = ((*rgn)->rgnSize - 10) / 2;
  if (words <= 0) return true;
  // One word more than the data, so the walk meets an end mark even when the data has none.
  std::vector<int16_t> data(static_cast<size_t>(words) + 1, kScanEnd);
  const int16_t* src = reinterpret_cast<const int16_t*>(*rgn) + 5;
  for (int32_t i = 0; i < words; ++i) data[static_cast<size_t>(i)] = src[i];
  const int16_t* line = data.data();
  while (*line != kScanEnd) {
    int16_t y = *line;
    // Folds the changes at y into the row, whose left and right pairs then hold down to the next
    // line's y. Lines at 10 and 20 give rectangles from 10 to 20; the last line starts no band.
    line = AdvanceRegionLines(rowSet.data(), y, line);
    int16_t y2 = *line;
    if (y2 == kScanEnd) break;
    for (const int16_t* p = rowSet.data(); p[0] != kScanEnd && p[1] != kScanEnd; p += 2) {
      RectF r{static_cast<float>(p[0]), static_cast<float>(y), static_cast<float>(p[1]),
              static_cast<float>(y2)};
      MapOne(&r, from, to);
      if (!AppendRect(list, r)) return false;
    }
  }
  return true;
}
}  // namespace

// Rounds to nearest with halves away from zero: 2.5 gives 3, -2.5 gives -3. The bias sits just
// under a half because 0.49999997 + 0.5 would round up to 1.0 in float and give 1 instead of 0.
int32_t RoundFloatToInt(float value) {
  float biased = value >= 0 ? value + 0.49999997f : value - 0.49999997f;
  // Values beyond the int range (and NaN, as 0) are held at its ends.
  if (!(biased > -2147483520.0f)) return biased != biased ? 0 : INT32_MIN;
  if (biased >= 2147483520.0f) return INT32_MAX;
  return static_cast<int32_t>(biased);
}

void SetPointF(PointF* out, float h, float v) {
  if (out) *out = PointF{h, v};
}

void SetRectF(RectF* out, float left, float top, float right, float bottom) {
  if (out) *out = RectF{left, top, right, bottom};
}

void OffsetRectF(RectF* r, float dh, float dv) {
  if (!r) return;
  r->left += dh;
  r->right += dh;
  r->top += dv;
  r->bottom += dv;
}

void InsetRectF(RectF* r, float dh, float dv) {
  if (!r) return;
  r->left += dh;
  r->top += dv;
  r->right -= dh;
  r->bottom -= dv;
}

Boolean EmptyRectF(const RectF* r) { return !r || r->left >= r->right || r->top >= r->bottom; }

Boolean IsWholePlaneRectF(const RectF* r) {
  return r && r->left <= -30000 && r->top <= -30000 && r->right >= 30000 && r->bottom >= 30000;
}

// Empty rectangles are ignored, or one at the origin would pull the union there. The result is
// complete before it is stored, so out may be a or b.
void UnionRectF(const RectF* a, const RectF* b, RectF* out) {
  if (!a || !b || !out) return;
  if (EmptyRectF(a)) {
    *out = *b;
    return;
  }
  if (EmptyRectF(b)) {
    *out = *a;
    return;
  }
  *out = RectF{std::fmin(a->left, b->left), std::fmin(a->top, b->top), std::fmax(a->right, b->right),
               std::fmax(a->bottom, b->bottom)};
}

void PointToPointF(Point p, PointF* out) {
  if (out) *out = PointF{static_cast<float>(p.h), static_cast<float>(p.v)};
}

void PointFToPoint(PointF p, Point* out) {
  if (!out) return;
  auto coord = [](float f) {
    double v = static_cast<double>(f) + 0.5;
    if (!(v > -32768.0)) return int16_t{-32768};  // NaN too
    if (v >= 32767.0) return int16_t{32767};
    return static_cast<int16_t>(v);
  };
  out->h = coord(p.h);
  out->v = coord(p.v);
}

void RectToRectF(const Rect* r, RectF* out) {
  if (r && out) *out = RectF{float(r->left), float(r->top), float(r->right), float(r->bottom)};
}

// For sides from 0 up the box grows outward: 10.7 to 20.2 becomes 10 to 21, while a right side of
// exactly 20 stays 20.
void RectFToRect16(const RectF* r, Rect* out) {
  if (!r || !out) return;
  auto lowSide = [](float v) {
    if (!(v >= -32000.0f)) v = -32000.0f;  // NaN too
    if (v > 32000.0f) v = 32000.0f;
    return static_cast<int16_t>(v);
  };
  auto highSide = [](float v) {
    if (v > 31999.01f) return int16_t{32000};
    v += 0.99f;
    if (!(v >= -32000.0f)) v = -32000.0f;  // NaN too
    return static_cast<int16_t>(v);
  };
  out->left = lowSide(r->left);
  out->top = lowSide(r->top);
  out->right = highSide(r->right);
  out->bottom = highSide(r->bottom);
}

void MapPointF(PointF* p, const RectF* from, const RectF* to) {
  if (!p || !from || !to) return;
  p->h = MapCoord(p->h, from->left, from->right, to->left, to->right);
  p->v = MapCoord(p->v, from->top, from->bottom, to->top, to->bottom);
}

// Both frames are read again after sides of r have changed, so neither may be r itself.
void MapRectF(RectF* r, const RectF* from, const RectF* to) {
  if (!r || !from || !to) return;
  r->left = MapCoord(r->left, from->left, from->right, to->left, to->right);
  r->right = MapCoord(r->right, from->left, from->right, to->left, to->right);
  r->top = MapCoord(r->top, from->top, from->bottom, to->top, to->bottom);
  r->bottom = MapCoord(r->bottom, from->top, from->bottom, to->top, to->bottom);
}

void MapPointFGuarded(float* h, float* v, const RectF* from, const RectF* to) {
  if (!h || !v || !from || !to) return;
  *h = MapCoordGuarded(*h, from->left, from->right, to->left, to->right);
  *v = MapCoordGuarded(*v, from->top, from->bottom, to->top, to->bottom);
}

void MapRectFGuarded(RectF* r, const RectF* from, const RectF* to) {
  if (!r || !from || !to) return;
  r->left = MapCoordGuarded(r->left, from->left, from->right, to->left, to->right);
  r->right = MapCoordGuarded(r->right, from->left, from->right, to->left, to->right);
  r->top = MapCoordGuarded(r->top, from->top, from->bottom, to->top, to->bottom);
  r->bottom = MapCoordGuarded(r->bottom, from->top, from->bottom, to->top, to->bottom);
}

// The angle is in degrees, and negating it turns counter-clockwise where v grows downward: (10, 0)
// about the origin by 90 goes to about (0, -10).
void RotatePointF(float* h, float* v, float centreH, float centreV, float angle) {
  if (!h || !v) return;
  float a = angle * -0.017453294f;
  float c = std::cos(a), s = std::sin(a);
  float dh = *h - centreH, dv = *v - centreV;
  *h = centreH + dh * c - dv * s;
  *v = centreV + dv * c + dh * s;
}

void RotateCurvePoints(CurvePointF* points, int32_t count, float centreH, float centreV, float angle) {
  if (!points) return;
  for (int32_t i = 0; i < count; ++i) {
    RotatePointF(&points[i].anchor.h, &points[i].anchor.v, centreH, centreV, angle);
    RotatePointF(&points[i].in.h, &points[i].in.v, centreH, centreV, angle);
    RotatePointF(&points[i].out.h, &points[i].out.v, centreH, centreV, angle);
  }
}

void SetCurvePointF(CurvePointF* out, float inH, float inV, float anchorH, float anchorV, float outH,
                    float outV) {
  if (out) *out = CurvePointF{{anchorH, anchorV}, {inH, inV}, {outH, outV}};
}

// The first entry is the bounding box, mapped when both frames are given. For a region that is not
// a rectangle its bands follow, so a reader must not take the box for one of them.
Handle RegionToRectFList(RgnHandle rgn, const RectF* from, const RectF* to) {
  if (!rgn || !*rgn) return nullptr;
  struct Nesting {
    Nesting() { ++gRectListNesting; }
    ~Nesting() { --gRectListNesting; }
  } nesting;
  RectF first;
  RectToRectF(&(*rgn)->rgnBBox, &first);
  MapOne(&first, from, to);
  bool rectangular = (*rgn)->rgnSize == 10;
  // The shared handle holds one rectangle and is overwritten by the next call that takes this
  // path, so a caller must finish with one result before asking for another.
  if (gRectListNesting == 1 && rectangular) {
    if (!gSharedRectList) gSharedRectList = IxelNewHandleClear(sizeof(RectF), FourCC("AcpU"));
    if (!gSharedRectList) return nullptr;
    *reinterpret_cast<RectF*>(*gSharedRectList) = first;
    return gSharedRectList;
  }
  Handle list = IxelNewHandle(0, FourCC("Acp1"));
  if (!list) return nullptr;
  if (!AppendRect(list, first) || (!rectangular && !AppendBands(list, rgn, from, to))) {
    IxelDisposeHandle(list);
    return nullptr;
  }
  return list;
}

// The shared list stays allocated for the next call.
void DisposeRectFList(Handle list) {
  if (list && list != gSharedRectList) IxelDisposeHandle(list);
}
