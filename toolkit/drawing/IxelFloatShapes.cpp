/*
 * Draws rectangles, lines, ovals, rounded rectangles, arcs, polygons and regions in float
 * coordinates on the current port. Most shape calls go one of two ways: with the port's
 * classicDrawing flag set they round their arguments and run the classic call, otherwise they
 * write curve points into the shared array of EnsureCurvePoints and hand them to DrawScratch.
 * Because that array is shared, its points have to be drawn before the next shape is built.
 * Rectangles and lines have extra branches that record into an open picture or pick a cheaper or
 * more exact drawing. The fill calls store their pattern in the port before drawing with FILL. The
 * last part builds paths in handles of their own and strokes coloured frames with them.
 */
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelRegionDraw.h"

#include <cmath>
#include <cstring>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelCurveRender.h"
#include "toolkit/render/IxelPathFill.h"
#include "toolkit/windows/IxelPortAccessors.h"

namespace {
// Distance of a control point from the corner of the box, as a share of the oval's whole width or
// height. kCorner is the same distance as a share of a radius, hence twice as large. In an oval
// 100 wide the top control points lie 22.39 in from each side.
constexpr float kEllipse = 0.22388577f;
constexpr float kCorner = 0.44777155f;

bool PictureOpen(const PortRecord* p) { return IxelIsPortPictureBeingDefined(p); }

// Clamps before narrowing, so 40000 becomes 32767 instead of wrapping to a negative coordinate.
// The lower limit is -32767, so -32768 is not produced.
int16_t ToCoord(int32_t v) { return static_cast<int16_t>(v < -32767 ? -32767 : v > 32767 ? 32767 : v); }

// Runs a classic call with the port's classic flag at 1 so that it draws itself; on a float
// port the call is part of the float call, and records nothing of its own.
template <typename Body>
void AsClassic(PortRecord* p, Body body) {
  // Both log tests use the value saved before the body runs, so suspend and resume stay paired.
  // When the flag was already set, the log is left running and the classic call is logged as
  // usual.
  uint8_t saved = p->classicDrawing;
  p->classicDrawing = 1;
  if (!saved) SuspendDrawLog();
  body();
  if (!saved) ResumeDrawLog();
  p->classicDrawing = saved;
}

Rect ToRect(const RectF* r) {
  Rect out;
  RectFToRect16(r, &out);
  return out;
}

// FRAME, CLOSED_FRAME and other verbs without a case all end in the default and frame. FILL reads
// the pattern that StoreFillPattern left in the port. The port is not tested here, so callers must
// have done so; the same holds for the four functions that follow.
void ClassicRect(int16_t verb, const Rect& r) {
  PortRecord* p = CurrentPort();
  switch (verb) {
    case PAINT: PaintRect(&r); break;
    case ERASE: EraseRect(&r); break;
    case INVERT: InvertRect(&r); break;
    case FILL: FillRect(&r, p->fillPat); break;
    default: FrameRect(&r); break;
  }
}

void ClassicOval(int16_t verb, const Rect& r) {
  PortRecord* p = CurrentPort();
  switch (verb) {
    case PAINT: PaintOval(&r); break;
    case ERASE: EraseOval(&r); break;
    case INVERT: InvertOval(&r); break;
    case FILL: FillOval(&r, p->fillPat); break;
    default: FrameOval(&r); break;
  }
}

void ClassicRoundRect(int16_t verb, const Rect& r, int16_t ow, int16_t oh) {
  PortRecord* p = CurrentPort();
  switch (verb) {
    case PAINT: PaintRoundRect(&r, ow, oh); break;
    case ERASE: EraseRoundRect(&r, ow, oh); break;
    case INVERT: InvertRoundRect(&r, ow, oh); break;
    case FILL: FillRoundRect(&r, ow, oh, p->fillPat); break;
    default: FrameRoundRect(&r, ow, oh); break;
  }
}

void ClassicArc(int16_t verb, const Rect& r, int16_t start, int16_t arc) {
  PortRecord* p = CurrentPort();
  switch (verb) {
    case PAINT: PaintArc(&r, start, arc); break;
    case ERASE: EraseArc(&r, start, arc); break;
    case INVERT: InvertArc(&r, start, arc); break;
    case FILL: FillArc(&r, start, arc, p->fillPat); break;
    default: FrameArc(&r, start, arc); break;
  }
}

void ClassicPolygon(int16_t verb, PolyHandle poly) {
  PortRecord* p = CurrentPort();
  switch (verb) {
    case PAINT: PaintPolygon(poly); break;
    case ERASE: ErasePolygon(poly); break;
    case INVERT: InvertPolygon(poly); break;
    case FILL: FillPolygon(poly, p->fillPat); break;
    default: FramePolygon(poly); break;
  }
}

// The fill calls leave their pattern in the port; false without a port or a pattern.
bool StoreFillPattern(const uint8_t pattern[8]) {
  PortRecord* p = CurrentPort();
  if (!p || !pattern) return false;
  std::memcpy(p->fillPat, pattern, 8);
  return true;
}

// Takes the points just written to the shared array. A count of 0, which the builders return when
// they fail, draws nothing.
void DrawScratch(int16_t verb, int32_t count) {
  if (count > 0 && GetCurvePoints()) IxelDrawCurvePolygonVerb(verb, GetCurvePoints(), count);
}

// Both control points sit on the anchor, so the segment between two such points is a straight
// line.
CurvePointF Corner(float h, float v) { return CurvePointF{{h, v}, {h, v}, {h, v}}; }

// Within 0.0001 of the nearest integer (halves away from zero).
bool NearInteger(float v) {
  // From 2^23 upwards a float has no fraction bits left, so the value is an integer already.
  // Returning early also keeps values too large for an int away from the conversion below.
  if (std::fabs(v) >= 8388608.0f) return true;
  return std::fabs(v - static_cast<float>(RoundFloatToInt(v))) <= 0.0001f;
}

bool IntegralRect(const RectF* r) {
  return NearInteger(r->left) && NearInteger(r->top) && NearInteger(r->right) && NearInteger(r->bottom);
}

// Writes four points, so the array must hold that many: the middles of the top, right, bottom and
// left sides, in that order. For the box 0, 0, 100, 50 the first anchor is (50, 0), with its
// controls at (22.39, 0) and (77.61, 0).
void WriteOval(CurvePointF* pts, float l, float t, float r, float b) {
  float w = r - l, h = b - t;
  pts[0] = CurvePointF{{l + w / 2, t}, {l + kEllipse * w, t}, {r - kEllipse * w, t}};
  pts[1] = CurvePointF{{r, t + h / 2}, {r, t + kEllipse * h}, {r, b - kEllipse * h}};
  pts[2] = CurvePointF{{l + w / 2, b}, {r - kEllipse * w, b}, {l + kEllipse * w, b}};
  pts[3] = CurvePointF{{l, t + h / 2}, {l, b - kEllipse * h}, {l, t + kEllipse * h}};
}

// Eight points of a rectangle with corner radii (horizontal, vertical) per corner.
void WriteRoundedCorners(CurvePointF* pts, float l, float t, float r, float b, float tlh, float tlv,
                         float trh, float trv, float brh, float brv, float blh, float blv) {
  // Two points per corner, clockwise. The control that faces a straight side lies on its anchor,
  // which keeps the side straight. The top left corner is the segment from the last point back to
  // the first, so it exists only when the path is closed. A radius of 0 puts both points of a
  // corner on the corner itself.
  pts[0] = CurvePointF{{l + tlh, t}, {l + kCorner * tlh, t}, {l + tlh, t}};
  pts[1] = CurvePointF{{r - trh, t}, {r - trh, t}, {r - kCorner * trh, t}};
  pts[2] = CurvePointF{{r, t + trv}, {r, t + kCorner * trv}, {r, t + trv}};
  pts[3] = CurvePointF{{r, b - brv}, {r, b - brv}, {r, b - kCorner * brv}};
  pts[4] = CurvePointF{{r - brh, b}, {r - kCorner * brh, b}, {r - brh, b}};
  pts[5] = CurvePointF{{l + blh, b}, {l + blh, b}, {l + kCorner * blh, b}};
  pts[6] = CurvePointF{{l, b - blv}, {l, b - kCorner * blv}, {l, b - blv}};
  pts[7] = CurvePointF{{l, t + tlv}, {l, t + tlv}, {l, t + kCorner * tlv}};
}

// A painted rectangle under one device pixel high or wide (a staff line or stem of a reduced
// page). The scan fills a pixel whole when its centre lies inside, so such a line came out
// black or pale by where it fell: each pixel row (or column) it touches is painted at the
// opacity of the share it covers, which keeps the same ink wherever the line falls.
bool PaintThinRect(PortRecord* p, const RectF* r) {
  // Size of a device pixel in port coordinates: at scale 2 it is 0.5. A scale of zero or less
  // counts as 1, which avoids a division by zero.
  const float unit = 1.0f / static_cast<float>(p->scale > 0 ? p->scale : 1);
  const float w = r->right - r->left, h = r->bottom - r->top;
  const bool thinH = h > 0 && h < unit, thinW = w > 0 && w < unit;
  // False tells the caller to go on with its other ways of painting. Empty, inverted and NaN sizes
  // fail the comparisons with 0, and an infinite side is turned away as well.
  if (!(thinH || thinW) || !(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) return false;
  // The device pixel edges of a coordinate, from the store's first pixel.
  struct Band {
    float from, to, share;
  };
  // A side that is not thin stays one band with its exact edges and share 1. A thin side is split
  // at the pixel edges it crosses, at most one, hence two bands. With unit 0.5 and origin 0, the
  // span 1.4 to 1.7 gives pixel 1.0 to 1.5 with share 0.2 and pixel 1.5 to 2.0 with share 0.4;
  // together 0.6, which is 0.3 / 0.5.
  auto bands = [unit](float lo, float hi, float origin, bool thin, Band* out) {
    if (!thin) {
      out[0] = Band{lo, hi, 1.0f};
      return 1;
    }
    const float first = origin + std::floor((lo - origin) / unit) * unit;
    int32_t n = 0;
    for (float edge = first; edge < hi && n < 2; edge += unit) {
      const float share = (std::fmin(hi, edge + unit) - std::fmax(lo, edge)) / unit;
      if (share > 0) out[n++] = Band{edge, edge + unit, share};
    }
    return n;
  };
  Band rows[2], cols[2];
  const int32_t nr = bands(r->top, r->bottom, p->bounds.top, thinH, rows);
  const int32_t nc = bands(r->left, r->right, p->bounds.left, thinW, cols);
  // Each piece is computed from this first value, not from the foreAlpha the previous piece left
  // behind, so shares do not multiply up. The value is put back after the loop.
  const int16_t alpha = p->foreAlpha;
  for (int32_t i = 0; i < nr; ++i)
    for (int32_t j = 0; j < nc; ++j) {
      // Opaque ink at shares 0.2 and 0.4 gives opacities 51 and 102. A piece that rounds to 0 is
      // skipped.
      const int32_t a = static_cast<int32_t>(std::lround(alpha * rows[i].share * cols[j].share));
      if (a <= 0) continue;
      p->foreAlpha = static_cast<int16_t>(a > 255 ? 255 : a);
      const RectF piece{cols[j].from, rows[i].from, cols[j].to, rows[i].to};
      // Enters IxelDrawRectF again with a piece that takes in the pixel's full height or width,
      // its share now being held by foreAlpha. The outer call has already passed the tests for
      // classic drawing and an open picture, so pieces are not recorded one by one.
      IxelDrawRectF(PAINT, &piece);
    }
  p->foreAlpha = alpha;
  return true;
}

void RecordRect(int16_t verb, const RectF* r) {
  RecordFloatElement(kFpRect, static_cast<int>(verb), static_cast<double>(r->left), static_cast<double>(r->top),
                     static_cast<double>(r->right), static_cast<double>(r->bottom));
}

void RecordLine(float h1, float v1, float h2, float v2) {
  RecordFloatElement(kFpLine, static_cast<double>(h1), static_cast<double>(v1), static_cast<double>(h2),
                     static_cast<double>(v2));
}

// Moves each side in by half the stroke width, so that a stroke centred on the path stays within
// the shape: sides at 0 and 10 with w 2 become 1 and 9, and the stroke covers 0 to 10.
void Inset(const FloatShapeRecord* s, float w, float* l, float* t, float* r, float* b) {
  *l = s->rect.left + w / 2;
  *t = s->rect.top + w / 2;
  *r = s->rect.right - w / 2;
  *b = s->rect.bottom - w / 2;
}

// Reorders the members: CurvePointF holds the anchor first, while AddPoint takes the incoming
// control first.
bool AddCurve(Handle path, const CurvePointF& c) {
  return AddPoint(path, c.in.h, c.in.v, c.anchor.h, c.anchor.v, c.out.h, c.out.v);
}

bool AddRectangle(Handle path, float l, float t, float r, float b) {
  // The controls lie on the sides, a quarter of the length away from each corner, so the sides
  // stay straight. The && chain stops at the first append that fails.
  float w = r - l, h = b - t;
  return AddPoint(path, l, t + h / 4, l, t, l + w / 4, t) && AddPoint(path, r - w / 4, t, r, t, r, t + h / 4) &&
         AddPoint(path, r, b - h / 4, r, b, r - w / 4, b) && AddPoint(path, l + w / 4, b, l, b, l, b - h / 4);
}

// The eight points of CreatePathFromShape's rounded rectangle.
void RoundedShapePoints(CurvePointF* out, float l, float t, float r, float b, float radius) {
  // A negative radius asks for the largest one that fits: it becomes a huge number and is then cut
  // to half the shorter side. A 100 x 40 box with radius -1 gets radius 20. Controls along the
  // straight parts lie on the side itself, so those parts stay straight.
  float w = r - l, h = b - t;
  if (radius < 0) radius = 999999;
  float limit = std::fmin(w / 2, h / 2);
  if (radius > limit) radius = limit;
  float k = kCorner * radius, sw = (w - radius) / 4, sh = (h - radius) / 4;
  out[0] = CurvePointF{{l + radius, t}, {l + k, t}, {l + radius + sw, t}};
  out[1] = CurvePointF{{r - radius, t}, {r - radius - sw, t}, {r - k, t}};
  out[2] = CurvePointF{{r, t + radius}, {r, t + k}, {r, t + radius + sh}};
  out[3] = CurvePointF{{r, b - radius}, {r, b - radius - sh}, {r, b - k}};
  out[4] = CurvePointF{{r - radius, b}, {r - k, b}, {r - radius - sw, b}};
  out[5] = CurvePointF{{l + radius, b}, {l + radius + sw, b}, {l + k, b}};
  out[6] = CurvePointF{{l, b - radius}, {l, b - k}, {l, b - radius - sh}};
  out[7] = CurvePointF{{l, t + radius}, {l, t + radius + sh}, {l, t + k}};
}
}  // namespace

// ---- Rectangles ---------------------------------------------------------------------

void IxelDrawRectF(int16_t verb, const RectF* r) {
  // The order of the tests matters. Recording comes before the thin and frame cases, so a picture
  // receives the rectangle itself and not the bands or lines it would be split into.
  PortRecord* p = CurrentPort();
  if (!p || !r) return;
  if (p->classicDrawing) {
    AsClassic(p, [&] { ClassicRect(verb, ToRect(r)); });
    return;
  }
  if (PictureOpen(p)) {
    RecordRect(verb, r);
    return;
  }
  // The background's opacity counts only for ERASE. The classic call is used when the colours are
  // opaque and all four edges lie on integers, where rounding to a Rect loses nothing visible.
  bool backOk = verb != ERASE || p->backAlpha == 255;
  if (backOk && p->foreAlpha == 255 && IntegralRect(r)) {
    AsClassic(p, [&] { ClassicRect(verb, ToRect(r)); });
    return;
  }
  if (verb == PAINT && PaintThinRect(p, r)) return;
  // An opaque frame is drawn as four pen lines. A translucent one goes on to the single polygon
  // below, since separately blended lines would overlap at the corners.
  if (backOk && (verb == FRAME || verb == CLOSED_FRAME) && p->foreAlpha == 255) {
    float right = r->right, bottom = r->bottom;
    // With this cap the pen hangs to the right of and below its position, so the far lines move
    // back by the pen size. With a right edge of 10.5 and a pen 1 wide, the line runs at 9.5 and
    // its ink ends at 10.5.
    if (p->lineCap == CAP_QD) {
      right -= p->penSizeF[0];
      bottom -= p->penSizeF[1];
    }
    // IxelLineToF moves the pen, so its position is saved here and set again after the fourth
    // line.
    float h = p->penLocF[0], v = p->penLocF[1];
    IxelMoveToF(r->left, r->top);
    IxelLineToF(right, r->top);
    IxelLineToF(right, bottom);
    IxelLineToF(r->left, bottom);
    IxelLineToF(r->left, r->top);
    IxelMoveToF(h, v);
    return;
  }
  CurvePointF* pts = EnsureCurvePoints(4);
  if (!pts) return;
  pts[0] = Corner(r->left, r->top);
  pts[1] = Corner(r->right, r->top);
  pts[2] = Corner(r->right, r->bottom);
  pts[3] = Corner(r->left, r->bottom);
  DrawScratch(verb, 4);
}

void IxelFrameRectF(const RectF* r) { IxelDrawRectF(CLOSED_FRAME, r); }
void IxelPaintRectF(const RectF* r) { IxelDrawRectF(PAINT, r); }
void IxelEraseRectF(const RectF* r) { IxelDrawRectF(ERASE, r); }
void IxelInvertRectF(const RectF* r) { IxelDrawRectF(INVERT, r); }
void IxelFillRectF(const RectF* r, const uint8_t pattern[8]) {
  if (StoreFillPattern(pattern)) IxelDrawRectF(FILL, r);
}

// ---- Lines ----------------------------------------------------------------------------

int32_t PenLineOutline(float ha, float va, float hb, float vb, float pw, float pt) {
  // Builds the area swept by a pw by pt pen whose top left corner travels between the two ends,
  // and leaves it in the shared array. Returns the number of points, or 0 when the array could not
  // be had. The ends are sorted by h, so the direction of the line does not change the outline.
  PointF l{ha, va}, r{hb, vb};
  if (hb < ha) std::swap(l, r);
  CurvePointF pts[6];
  int32_t n = 0;
  auto add = [&](float h, float v) { pts[n++] = Corner(h, v); };
  // Level and upright lines sweep a plain rectangle. The sort by h says nothing about an upright
  // line, so the upper end is chosen here: (5, 8) to (5, 2) with a 2 x 1 pen gives the rectangle
  // 5, 2, 7, 9.
  if (ha == hb || va == vb) {
    PointF upper = va == vb ? l : (va < vb ? PointF{ha, va} : PointF{hb, vb});
    PointF other = va == vb ? r : (va < vb ? PointF{hb, vb} : PointF{ha, va});
    float x0 = upper.h, y0 = upper.v, x1 = other.h + pw, y1 = other.v + pt;
    add(x0, y0);
    add(x1, y0);
    add(x1, y1);
    add(x0, y1);
  } else if (r.v > l.v) {  // R lower than L
    // From (0, 0) to (10, 5) with a 1 x 1 pen the outline is (0, 0), (1, 0), (11, 5), (11, 6),
    // (10, 6), (0, 1). The tests on pw and pt drop points that would repeat the one before them
    // when the pen has no width or height.
    add(l.h, l.v);
    if (pw != 0) add(l.h + pw, l.v);
    add(r.h + pw, r.v);
    if (pt != 0) add(r.h + pw, r.v + pt);
    if (pw != 0) add(r.h, r.v + pt);
    add(l.h, l.v + pt);
  } else {
    // The rising case: (0, 5) to (10, 0) with a 1 x 1 pen gives (0, 5), (10, 0), (11, 0), (11, 1),
    // (1, 6), (0, 6).
    add(l.h, l.v);
    add(r.h, r.v);
    if (pw != 0) add(r.h + pw, r.v);
    if (pt != 0) add(r.h + pw, r.v + pt);
    add(l.h + pw, l.v + pt);
    if (pw != 0) add(l.h, l.v + pt);
  }
  CurvePointF* out = EnsureCurvePoints(n);
  if (!out) return 0;
  std::memcpy(out, pts, sizeof(CurvePointF) * static_cast<size_t>(n));
  return n;
}

void IxelLineToF(float h, float v) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  float ph = p->penLocF[0], pv = p->penLocF[1], pw = p->penSizeF[0], pt = p->penSizeF[1];
  int32_t cap = p->lineCap;
  // CAP_QD also falls to the square code here, but the branches below test for CAP_QD before
  // capCode is used.
  int16_t capCode = cap == CAP_ROUND ? kCapRound : cap == CAP_BUTT ? kCapButt : kCapSquare;
  // The classic flag is looked at only while a picture is open. Without one, the line is drawn by
  // the branches further down whatever the flag says.
  if (PictureOpen(p)) {
    if (!p->classicDrawing) {
      RecordLine(ph, pv, h, v);
    } else if (cap == CAP_QD) {
      LineTo(ToCoord(RoundFloatToInt(h)), ToCoord(RoundFloatToInt(v)));
    } else if (std::fmax(pw, pt) / 2 != 0 && (ph != h || pv != v)) {
      // The capped stroke as a two-point open path.
      CurvePointF line[2] = {Corner(ph, pv), Corner(h, v)};
      DrawCurvePolygon(line, 2, FRAME, capCode, JOIN_ROUND, std::fmax(pw, pt), 1.0f);
    }
  } else if (cap != CAP_QD) {
    IxelStrokeLineF(capCode, 0, ph, pv, h, v, pw);
  } else if (p->foreAlpha == 255 && NearInteger(ph) && NearInteger(pv) && NearInteger(h) && NearInteger(v) &&
             (std::fabs(h - ph) <= 0.0001f || std::fabs(v - pv) <= 0.0001f)) {
    int16_t ih = ToCoord(RoundFloatToInt(h)), iv = ToCoord(RoundFloatToInt(v));
    AsClassic(p, [&] { LineTo(ih, iv); });
  } else if (h == ph) {
    // The stroke runs along the middle of the pen, hence pw / 2, and reaches pt beyond the lower
    // end, because the pen covers its own height there. A 1 x 1 pen from (2.5, 0) to (2.5, 10) is
    // stroked at h 3 from 0 to 11. A line of no length takes the second call and leaves one pen
    // mark.
    if (v > pv) IxelStrokeLineF(kCapButt, 0, ph + pw / 2, pv, ph + pw / 2, v + pt, pw);
    else IxelStrokeLineF(kCapButt, 0, ph + pw / 2, pv + pt, ph + pw / 2, v, pw);
  } else if (v == pv) {
    // The same for level lines: the extra pen width belongs to the right end, which is the start
    // when the line runs to the left.
    if (h > ph) IxelStrokeLineF(kCapButt, 0, ph, v + pt / 2, h + pw, v + pt / 2, pt);
    else IxelStrokeLineF(kCapButt, 0, ph + pw, v + pt / 2, h, v + pt / 2, pt);
  } else {
    int32_t n = PenLineOutline(ph, pv, h, v, pw, pt);
    DrawScratch(PAINT, n);
  }
  // Every branch ends here, including those that drew nothing. After a classic LineTo, which got
  // rounded coordinates, this sets the float position again, so the next line starts at the exact
  // point.
  IxelMoveToF(h, v);
}

void IxelLineF(float dh, float dv) {
  PortRecord* p = CurrentPort();
  if (p) IxelLineToF(p->penLocF[0] + dh, p->penLocF[1] + dv);
}

// ---- Ovals and rounded rectangles --------------------------------------------------------

void IxelDrawOvalF(int16_t verb, const RectF* r) {
  PortRecord* p = CurrentPort();
  if (!p || !r) return;
  if (p->classicDrawing) {
    AsClassic(p, [&] { ClassicOval(verb, ToRect(r)); });
    return;
  }
  // There is no test for an open picture here, unlike for rectangles; the points go to DrawScratch
  // either way.
  CurvePointF* pts = EnsureCurvePoints(4);
  if (!pts) return;
  WriteOval(pts, r->left, r->top, r->right, r->bottom);
  DrawScratch(verb, 4);
}

void IxelFrameOvalF(const RectF* r) { IxelDrawOvalF(CLOSED_FRAME, r); }
void IxelPaintOvalF(const RectF* r) { IxelDrawOvalF(PAINT, r); }
void IxelEraseOvalF(const RectF* r) { IxelDrawOvalF(ERASE, r); }
void IxelInvertOvalF(const RectF* r) { IxelDrawOvalF(INVERT, r); }
void IxelFillOvalF(const RectF* r, const uint8_t pattern[8]) {
  if (StoreFillPattern(pattern)) IxelDrawOvalF(FILL, r);
}

void IxelDrawRoundRectF(int16_t verb, const RectF* r, float rh, float rv) {
  PortRecord* p = CurrentPort();
  if (!p || !r) return;
  float w = r->right - r->left, h = r->bottom - r->top;
  // A radius is cut to half its side so that the two corners on that side meet but do not cross:
  // width 30 with rh 20 gives 15. This comes before the classic branch, so both ways use the cut
  // radii.
  if (w < 2 * rh) rh = w / 2;
  if (h < 2 * rv) rv = h / 2;
  if (p->classicDrawing) {
    int16_t ow = ToCoord(RoundFloatToInt(rh)), oh = ToCoord(RoundFloatToInt(rv));
    AsClassic(p, [&] { ClassicRoundRect(verb, ToRect(r), ow, oh); });
    return;
  }
  CurvePointF* pts = EnsureCurvePoints(8);
  if (!pts) return;
  WriteRoundedCorners(pts, r->left, r->top, r->right, r->bottom, rh, rv, rh, rv, rh, rv, rh, rv);
  DrawScratch(verb, 8);
}

void IxelFrameRoundRectF(const RectF* r, float rh, float rv) { IxelDrawRoundRectF(CLOSED_FRAME, r, rh, rv); }
void IxelPaintRoundRectF(const RectF* r, float rh, float rv) { IxelDrawRoundRectF(PAINT, r, rh, rv); }
void IxelEraseRoundRectF(const RectF* r, float rh, float rv) { IxelDrawRoundRectF(ERASE, r, rh, rv); }
void IxelInvertRoundRectF(const RectF* r, float rh, float rv) { IxelDrawRoundRectF(INVERT, r, rh, rv); }
void IxelFillRoundRectF(const RectF* r, const uint8_t pattern[8], float rh, float rv) {
  if (StoreFillPattern(pattern)) IxelDrawRoundRectF(FILL, r, rh, rv);
}

void IxelDrawCornerRectF(int16_t verb, const RectF* r, float tl, float tr, float bl, float br) {
  if (!r || !CurrentPort()) return;
  float w = r->right - r->left, h = r->bottom - r->top;
  // Negative radii become 0, and so does NaN, since it fails the comparison.
  tl = tl > 0 ? tl : 0;
  tr = tr > 0 ? tr : 0;
  bl = bl > 0 ? bl : 0;
  br = br > 0 ? br : 0;
  // Shrinks the two radii that share a side in proportion until they fit. On a side of 100, radii
  // 80 and 40 are multiplied by 100 / 120 and become 66.7 and 33.3. In a rectangle that is not
  // inverted, later calls only shrink radii, so a side fitted earlier still fits.
  auto fit = [](float& a, float& b, float side) {
    if (a + b > side) {
      float k = side / (a + b);
      a *= k;
      b *= k;
    }
  };
  fit(tl, tr, w);
  fit(bl, br, w);
  fit(tl, bl, h);
  fit(tr, br, h);
  CurvePointF* pts = EnsureCurvePoints(8);
  if (!pts) return;
  // The bottom radii change places: this function takes bottom left before bottom right, while the
  // points run clockwise. Each radius is passed twice, for h and v.
  WriteRoundedCorners(pts, r->left, r->top, r->right, r->bottom, tl, tl, tr, tr, br, br, bl, bl);
  DrawScratch(verb, 8);
}

void IxelFrameCornerRectF(const RectF* r, float tl, float tr, float bl, float br) {
  IxelDrawCornerRectF(CLOSED_FRAME, r, tl, tr, bl, br);
}
void IxelPaintCornerRectF(const RectF* r, float tl, float tr, float bl, float br) {
  IxelDrawCornerRectF(PAINT, r, tl, tr, bl, br);
}
void IxelEraseCornerRectF(const RectF* r, float tl, float tr, float bl, float br) {
  IxelDrawCornerRectF(ERASE, r, tl, tr, bl, br);
}
void IxelInvertCornerRectF(const RectF* r, float tl, float tr, float bl, float br) {
  IxelDrawCornerRectF(INVERT, r, tl, tr, bl, br);
}
void IxelFillCornerRectF(const RectF* r, const uint8_t pattern[8], float tl, float tr, float bl, float br) {
  if (StoreFillPattern(pattern)) IxelDrawCornerRectF(FILL, r, tl, tr, bl, br);
}

// ---- Arcs -------------------------------------------------------------------------------

int32_t BuildArcPath(int16_t verb, const RectF* r, int16_t startAngle, int16_t arcAngle) {
  if (!r) return 0;
  // The angles are widened first, so negating -32768 or adding the two cannot overflow. A negative
  // arc is turned into the same arc run forwards: start 90, arc -30 becomes start 60, arc 30.
  int32_t start = startAngle, arc = arcAngle;
  if (arc < 0) {
    start += arc;
    arc = -arc;
  }
  // A full turn or more is the closed oval, without a centre point whatever the verb.
  if (arc > 359) {
    CurvePointF* pts = EnsureCurvePoints(4);
    if (!pts) return 0;
    WriteOval(pts, r->left, r->top, r->right, r->bottom);
    return 4;
  }
  float rx = (r->right - r->left) / 2, ry = (r->bottom - r->top) / 2;
  float cx = r->left + rx, cy = r->top + ry;
  // The arc is cut into n + 1 equal curves, each under 90 degrees. An arc of 120 gives n = 1 and
  // two curves of 60 degrees: three points for FRAME, four with the centre.
  int32_t n = arc / 90;
  int32_t total = verb == FRAME ? n + 2 : n + 3;
  CurvePointF* pts = EnsureCurvePoints(n + 3);
  if (!pts) return 0;
  float step = static_cast<float>(arc) / static_cast<float>(n + 1);
  // Length of the controls for a radius of 1: 4/3 times the tangent of a quarter of the step. The
  // divisor 720 turns degrees into radians and takes the quarter at once. A step of 60 gives about
  // 0.357.
  float k = std::tan(static_cast<float>(arc) * 3.1415927f / static_cast<float>((n + 1) * 720)) * 1.3333334f;
  for (int32_t i = 0; i <= n + 1; ++i) {
    // Angle 0 points up and angles grow clockwise: start 0 puts the anchor at the top of the box,
    // start 90 at its right side.
    float a = (90.0f - static_cast<float>(start) - static_cast<float>(i) * step) * 0.017453294f;
    float s = std::sin(a), c = std::cos(a);
    PointF anchor{cx + rx * c, cy - ry * s};
    PointF d{k * rx * s, k * ry * c};
    pts[i].anchor = anchor;
    // The two ends keep their outer control on the anchor, so the lines that join them to the
    // centre are straight.
    pts[i].in = i == 0 ? anchor : PointF{anchor.h - d.h, anchor.v - d.v};
    pts[i].out = i == n + 1 ? anchor : PointF{anchor.h + d.h, anchor.v + d.v};
  }
  if (verb != FRAME) pts[n + 2] = Corner(cx, cy);
  // Asks for the array again at the returned count, which for FRAME is one less than the first
  // request.
  EnsureCurvePoints(total);
  return total;
}

void IxelDrawArcF(int16_t verb, const RectF* r, int16_t startAngle, int16_t arcAngle) {
  PortRecord* p = CurrentPort();
  if (!p || !r) return;
  if (p->classicDrawing) {
    AsClassic(p, [&] { ClassicArc(verb, ToRect(r), startAngle, arcAngle); });
    return;
  }
  DrawScratch(verb, BuildArcPath(verb, r, startAngle, arcAngle));
}

// Uses FRAME, not the CLOSED_FRAME of rectangles and ovals: BuildArcPath leaves out the centre for
// FRAME alone, so another verb would frame the whole wedge.
void IxelFrameArcF(const RectF* r, int16_t s, int16_t a) { IxelDrawArcF(FRAME, r, s, a); }
void IxelPaintArcF(const RectF* r, int16_t s, int16_t a) { IxelDrawArcF(PAINT, r, s, a); }
void IxelEraseArcF(const RectF* r, int16_t s, int16_t a) { IxelDrawArcF(ERASE, r, s, a); }
void IxelInvertArcF(const RectF* r, int16_t s, int16_t a) { IxelDrawArcF(INVERT, r, s, a); }
void IxelFillArcF(const RectF* r, int16_t s, int16_t a, const uint8_t pattern[8]) {
  if (StoreFillPattern(pattern)) IxelDrawArcF(FILL, r, s, a);
}

// ---- Polygons and regions ------------------------------------------------------------------

void IxelDrawPolygonF(int16_t verb, PolyHandle poly) {
  PortRecord* p = CurrentPort();
  if (!p || !poly || !*poly) return;
  if (p->classicDrawing) {
    AsClassic(p, [&] { ClassicPolygon(verb, poly); });
    return;
  }
  int32_t count = CountPolyPoints(poly);
  if (count <= 0) return;
  CurvePointF* pts = EnsureCurvePoints(count);
  if (!pts) return;
  for (int32_t i = 0; i < count; ++i) {
    // The handle is dereferenced again for each point, so no pointer into its block is held across
    // EnsureCurvePoints.
    Point q = (*poly)->polyPoints[i];
    pts[i] = Corner(q.h, q.v);
  }
  DrawScratch(verb, count);
}

void IxelFramePolygonF(PolyHandle poly) { IxelDrawPolygonF(FRAME, poly); }
void IxelPaintPolygonF(PolyHandle poly) { IxelDrawPolygonF(PAINT, poly); }
void IxelErasePolygonF(PolyHandle poly) { IxelDrawPolygonF(ERASE, poly); }
void IxelInvertPolygonF(PolyHandle poly) { IxelDrawPolygonF(INVERT, poly); }
void IxelFillPolygonF(PolyHandle poly, const uint8_t pattern[8]) {
  if (StoreFillPattern(pattern)) IxelDrawPolygonF(FILL, poly);
}

void IxelDrawRgnF(int16_t verb, RgnHandle rgn) {
  PortRecord* p = CurrentPort();
  if (!p || !rgn || !*rgn) return;
  // While a float port has a picture open, region calls return without drawing or recording.
  if (!p->classicDrawing && PictureOpen(p)) return;
  // Regions are drawn by the classic calls on float ports too. The flag is set by hand, without
  // the log suspension of AsClassic.
  const uint8_t saved = p->classicDrawing;
  p->classicDrawing = 1;
  if (verb == PAINT) PaintRgn(rgn);
  else if (verb == ERASE) EraseRgn(rgn);
  else if (verb == INVERT) InvertRgn(rgn);
  else if (verb == FILL) FillRgn(rgn, p->fillPat);
  else FrameRgn(rgn);
  p->classicDrawing = saved;
}

void IxelFrameRgnF(RgnHandle rgn) { IxelDrawRgnF(FRAME, rgn); }
void IxelPaintRgnF(RgnHandle rgn) { IxelDrawRgnF(PAINT, rgn); }
void IxelEraseRgnF(RgnHandle rgn) { IxelDrawRgnF(ERASE, rgn); }
void IxelInvertRgnF(RgnHandle rgn) { IxelDrawRgnF(INVERT, rgn); }
void IxelFillRgnF(RgnHandle rgn, const uint8_t pattern[8]) {
  if (StoreFillPattern(pattern)) IxelDrawRgnF(FILL, rgn);
}

// ---- Paths of shapes and coloured frames ----------------------------------------------------

bool AddPoint(Handle path, float inH, float inV, float anchorH, float anchorV, float outH, float outV) {
  if (!path) return false;
  // The trace does not stop the point from being added. False comes back only for a null path or a
  // failed append.
  if (inH > 16000) IxelDebugTrace("IxelAntiAlaisDraw : AddPoint>16000");
  CurvePointF c{{anchorH, anchorV}, {inH, inV}, {outH, outV}};
  return IxelPtrAndHand(&c, path, sizeof c) == noErr;
}

Handle CreatePathFromShape(int32_t kind, const FloatShapeRecord* shape, float w) {
  // The path belongs to the caller, who must dispose of it. Kind 0 is a rectangle, 1 a rounded
  // one, 3 an oval, 4 the diagonal from top left to bottom right, and 5 a rectangle rounded at its
  // top corners only. Other kinds are traced and give an empty path, not null.
  if (!shape) return nullptr;
  Handle path = IxelNewHandle(0, FourCC("Aaa2"));
  if (!path) return nullptr;
  float l, t, r, b;
  Inset(shape, w, &l, &t, &r, &b);
  bool ok = true;
  CurvePointF pts[8];
  // Only a radius of exactly 0 makes a plain rectangle; a negative one goes on to
  // RoundedShapePoints and means the largest that fits.
  if (kind == 0 || ((kind == 1 || kind == 5) && shape->radius == 0)) {
    ok = AddRectangle(path, l, t, r, b);
  } else if (kind == 1) {
    RoundedShapePoints(pts, l, t, r, b, shape->radius);
    for (int i = 0; i < 8 && ok; ++i) ok = AddCurve(path, pts[i]);
  } else if (kind == 3) {
    WriteOval(pts, l, t, r, b);
    for (int i = 0; i < 4 && ok; ++i) ok = AddCurve(path, pts[i]);
  } else if (kind == 4) {
    ok = AddCurve(path, Corner(l, t)) && AddCurve(path, Corner(r, b));
  } else if (kind == 5) {
    RoundedShapePoints(pts, l, t, r, b, shape->radius);
    // Points 0, 1, 2 and 7 carry the two rounded top corners; the four bottom points are replaced
    // by two sharp corners.
    ok = AddCurve(path, pts[0]) && AddCurve(path, pts[1]) && AddCurve(path, pts[2]) &&
         AddCurve(path, Corner(r, b)) && AddCurve(path, Corner(l, b)) && AddCurve(path, pts[7]);
  } else {
    IxelDebugTrace("CreatePathFromShape bad shape %d", 2);
  }
  if (!ok) return IxelDisposeHandle(path);
  return path;
}

void IxelFrameRectColorF(const RectF* r, float w, float red, float green, float blue) {
  // Written as negated comparisons so that NaN edges are refused along with empty and inverted
  // rectangles.
  if (!r || !(r->right > r->left) || !(r->bottom > r->top) || !CurrentPort()) return;
  auto comp = [](float c) {
    // Clamped before the cast, because converting a float outside the range of uint16_t is
    // undefined. The fraction is cut off: 0.5 gives 32767.
    float v = c * 65535;
    return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v);
  };
  RGBColor colour{comp(red), comp(green), comp(blue)};
  FloatShapeRecord shape{*r, 0};
  Handle path = CreatePathFromShape(0, &shape, w);
  if (!path) return;
  DrawingState state;
  // The path is built before the state is saved, so the early return above has nothing to restore.
  // From here on, the changes to pen and colour are undone by RestoreDrawingState.
  SaveDrawingState(&state);
  PenNormal();
  RGBForeColor(&colour);
  // The number of points comes from the size of the handle, four for this shape. The pointer goes
  // into the handle's block, so the path is disposed of only after the drawing.
  DrawCurvePolygon(reinterpret_cast<const CurvePointF*>(*path),
                   IxelGetHandleSize(path) / static_cast<int32_t>(sizeof(CurvePointF)), CLOSED_FRAME, kCapRound,
                   JOIN_ROUND, w, 1.0f);
  RestoreDrawingState(&state);
  IxelDisposeHandle(path);
}

void IxelFrameRectRGBF(const RectF* r, float w, float red, float green, float blue) {
  IxelFrameRectColorF(r, w, red, green, blue);
}

void IxelFrameRectGreyF(const RectF* r, float w, float grey) { IxelFrameRectColorF(r, w, grey, grey, grey); }

void IxelFrameRectColor(const Rect* r, float w, float red, float green, float blue) {
  if (!r) return;
  RectF f;
  RectToRectF(r, &f);
  IxelFrameRectColorF(&f, w, red, green, blue);
}

// Takes the colour before the width, the reverse of the other frame calls.
void IxelFrameRectRGB24(const Rect* r, int32_t rgb, float w) {
  float red, green, blue;
  RGB24ToFloats(static_cast<uint32_t>(rgb), &red, &green, &blue);
  IxelFrameRectColor(r, w, red, green, blue);
}

void IxelFrameRectGrey(const Rect* r, float w, float grey) { IxelFrameRectColor(r, w, grey, grey, grey); }
