/*
 * Draws lines, rectangles, ovals, rounded rectangles, arcs and polygons in the current port. A
 * shape call usually records itself first, for the log and an open picture, then offers the work
 * to its float twin, and reaches the integer or curve renderer only when the port is no float
 * port. Ovals and rounded rectangles become runs per row, which are filled or outlined. Most fills
 * borrow the port's pen: they save the drawing state, set up the pen, draw and restore. Between
 * OpenPoly and ClosePoly, lines in the polygon's port are collected as points instead, through two
 * variables shared across the file.
 */
#include "toolkit/drawing/IxelShapes.h"

#include <cstring>
#include <vector>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelCurveRender.h"

namespace {
// Stays across resets: a polygon being recorded by its caller.
PolyHandle gOpenPoly = nullptr;
// The port that was current when gOpenPoly was opened. Lines drawn in another port meanwhile are
// not collected but drawn as usual.
GrafPtr gPolyPort = nullptr;

// Calls without a port, with a picture open or under the trace go to the record of drawing calls.
// A classic picture gets the shape's opcode.
void Record(const char* verb, int16_t opcode, const Rect* r) {
  // The log and the picture are separate sinks, each with its own condition. r is read without a
  // test, so callers must turn null away first.
  if (CallIsRecorded()) IxelDrawLogAppend("%s %d %d %d %d", verb, r->left, r->top, r->right, r->bottom);
  RecordPictShape(opcode, r);
}

// Must run before the shape's own opcode: a picture carries the fill pattern as state that applies
// to the shapes after it.
void RecordFillPattern(const uint8_t pattern[8]) { RecordPictBytes(0x0A, pattern, 8); }

// Height goes before width, the same v-before-h order as points. Like the pattern, it has to
// precede the shape that uses it.
void RecordOvalSize(int16_t ow, int16_t oh) { RecordPictWords(0x0B, {oh, ow}); }

// The polygon record (size, box, points) as little-endian words.
void RecordPolygonOp(int16_t opcode, PolyHandle poly) {
  // An emptied handle has no record to copy, so it is passed over here before polySize is read.
  if (!IsRecordingClassicPicture() || *poly == nullptr) return;
  int32_t n = (*poly)->polySize;
  // Below 10 bytes the size word and box are incomplete; above the handle's size the copy would
  // read past the block.
  if (n < 10 || n > IxelGetHandleSize(reinterpret_cast<Handle>(poly))) return;
  const auto* w = reinterpret_cast<const int16_t*>(*poly);
  std::vector<unsigned char> bytes(static_cast<size_t>(n));
  // Works in whole words, so an odd n leaves its last byte out here, and the n & ~1 below drops it
  // from the length too.
  for (int32_t i = 0; i + 1 < n; i += 2) {
    bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(w[i / 2]);
    bytes[static_cast<size_t>(i) + 1] = static_cast<unsigned char>(static_cast<uint16_t>(w[i / 2]) >> 8);
  }
  RecordPictOp(opcode, bytes.data(), static_cast<uint32_t>(n & ~1));
}

// On a float port the float twin draws (and records nothing more); true when it did.
template <typename Twin>
bool ToFloatTwin(Twin twin) {
  // The caller has already recorded the shape. The log is suspended around the twin so that its
  // own calls do not appear as a second entry, and the result tells the caller to skip its classic
  // branch.
  if (!FloatPortDrawing()) return false;
  SuspendDrawLog();
  twin();
  ResumeDrawLog();
  return true;
}

RectF FloatOf(const Rect* r) {
  RectF f;
  RectToRectF(r, &f);
  return f;
}

// The log line gives left before top, while the picture gets top, left, bottom, right, followed by
// the two angles.
void RecordArc(const char* verb, int16_t opcode, const Rect* r, int16_t start, int16_t arc) {
  if (CallIsRecorded())
    IxelDrawLogAppend("%s %d %d %d %d %d %d", verb, r->left, r->top, r->right, r->bottom, start, arc);
  RecordPictWords(opcode, {r->top, r->left, r->bottom, r->right, start, arc});
}

// Arcs draw through the curve renderer on classic ports too, when the pen is visible.
void ClassicArcPath(int16_t verb, const Rect* r, int16_t start, int16_t arc) {
  // Only a test: p is not used further. BuildArcPath returns the number of points, GetCurvePoints
  // then hands them over, so nothing that builds another path may come between the two; a count of
  // 0 or less draws nothing.
  PortRecord* p = ClassicPortDrawing();
  if (!p) return;
  RectF f = FloatOf(r);
  int32_t n = BuildArcPath(verb, &f, start, arc);
  if (n > 0) IxelDrawCurvePolygonVerb(verb, GetCurvePoints(), n);
}

// Polygon fills on classic ports: the anti-aliased fill with a 1 x 1 pen of the fill kind.
void ClassicPolygonFill(PolyHandle poly, int16_t kind) {
  // A negative kind keeps the pen's pattern and mode as the caller has them, which is how
  // PaintPolygon paints; 0, 1 and 4 serve fill, erase and invert. Fewer than two points draw
  // nothing.
  PortRecord* p = ClassicPortDrawing();
  int16_t count = CountPolyPoints(poly);
  if (!p || count < 2) return;
  DrawingState state;
  SaveDrawingState(&state);
  if (kind >= 0) SetupFillPen(kind);
  PenSize(1, 1);
  auto* pts = reinterpret_cast<CurvePointF*>(IxelNewPtr(count * static_cast<int32_t>(sizeof(CurvePointF)), FourCC("Aqd2")));
  // When the allocation fails nothing is drawn, but the state saved above is still restored.
  if (pts) {
    for (int16_t i = 0; i < count; ++i) {
      // The handle is dereferenced afresh for each point, so no pointer into its block is held
      // across calls. PointF takes h first, the reverse of Point, and a plain vertex has no curve
      // handles, so all three members get the same position.
      Point q = (*poly)->polyPoints[i];
      PointF f{static_cast<float>(q.h), static_cast<float>(q.v)};
      pts[i] = CurvePointF{f, f, f};
    }
    DrawCurvePolygon(pts, count, PAINT, 0, 0, 0.0f, 1.414f);
    IxelDisposePtr(reinterpret_cast<Ptr>(pts));
  }
  RestoreDrawingState(&state);
}

// Runs body with the drawing state saved and the pen prepared for a fill of kind.
template <typename Body>
void WithFillPen(int16_t kind, Body body, bool holdPicture = false) {
  // The port is used without a null test: callers must have checked ClassicPortDrawing or the port
  // itself. Callers here pass 0 for the port's fillPat, 1 for erase, 4 for invert and 5 for paint.
  PortRecord* p = CurrentPort();
  DrawingState state;
  // Kinds 2 and 5 set the pen's size, mode and pattern only: the pixel patterns need no copies.
  if (kind == 2 || kind == 5) SaveDrawingStateKeepPatterns(&state);
  else SaveDrawingState(&state);
  Handle picture = p->picSave;
  // Taken away before SetupFillPen, so that neither the pen changes nor the body's drawing reach
  // an open picture; the shape call has its own opcode there.
  if (holdPicture) p->picSave = nullptr;
  SetupFillPen(kind);
  body();
  if (holdPicture) p->picSave = picture;
  RestoreDrawingState(&state);
}

// Row extents of the ellipse inscribed in r: for each row, the run cx - x .. cx - mR + x.
struct OvalRows {
  int32_t top = 0;
  std::vector<int32_t> left, right;  // per row from top; left > right means none
};

// Midpoint ellipse algorithm in integers. The box's right and bottom are exclusive. For the box 0,
// 0, 10, 10 the runs from the top are 3..6, 2..7, 1..8, then 0..9 for the four middle rows, and
// the same mirrored below. A box under 2 pixels wide or high gives false and no rows.
bool OvalExtents(int32_t l, int32_t t, int32_t rt, int32_t b, OvalRows* out) {
  // 64 bits are needed because rx2 * ry grows with the cube of the size and leaves 32 bits long
  // before coordinates leave 16.
  int64_t hw = (rt - l) / 2, hh = (b - t) / 2;
  if (hw <= 0 || hh <= 0) return false;
  int64_t cx = (l + rt) / 2, cy = (t + b) / 2;
  // Division truncates toward zero, so for a negative odd sum the centre lies one further right: l
  // = -3, rt = 0 gives cx = -1 and hw = 1, and rx must be 2 to reach l.
  int64_t rx = l < cx - hw ? hw + 1 : hw;
  int64_t ry = t < cy - hh ? hh + 1 : hh;
  // An even width has two centre columns. For 0..10, cx = 5 and rx = 5, so mR = 1 and the right
  // end is 5 - 1 + 5 = 9; for 0..11, mR = 0 and the right end is 10.
  int64_t mR = rt <= cx + rx ? 1 : 0, mB = b <= cy + ry ? 1 : 0;
  int64_t first = cy - ry, last = cy - mB + ry;
  out->top = static_cast<int32_t>(first);
  size_t rows = static_cast<size_t>(last - first + 1);
  // -1 stands for a row not yet reached. mark serves the upper row and its mirror together and
  // keeps the largest x, so a row may be marked repeatedly in any order.
  std::vector<int64_t> ext(rows, -1);
  auto mark = [&](int64_t x, int64_t y) {
    for (int64_t row : {cy - y, cy - mB + y}) {
      int64_t i = row - first;
      if (i >= 0 && i < static_cast<int64_t>(rows) && x > ext[i]) ext[i] = x;
    }
  };
  int64_t rx2 = rx * rx, ry2 = ry * ry;
  int64_t d = ry2 + rx2 / 4 - rx2 * ry, dx = 0, dy = 2 * rx2 * ry, x = 0, y = ry;
  // The flat part of the curve: x advances on each pass, y only when d is positive. The row is
  // marked just before y drops, since x is then at its widest for that row.
  while (dx < dy) {
    if (d > 0) {
      mark(x, y);
      dy -= 2 * rx2;
      --y;
      d += dx + 3 * ry2 - dy;
    } else {
      d += dx + 3 * ry2;
    }
    dx += 2 * ry2;
    ++x;
  }
  // A very flat ellipse can use up y in the first loop; its centre row then still needs its mark.
  if (y <= 0) {
    mark(x, 0);
  } else {
    // Moves the decision value over to the steep part, where y drops on each pass and x grows only
    // when d is negative, so here each pass marks a row.
    d += (3 * (rx2 - ry2) / 2 - (dx + dy)) / 2;
    while (y > 0) {
      mark(x, y);
      if (d < 0) {
        ++x;
        dx += 2 * ry2;
        d += dx + 3 * rx2 - dy;
      } else {
        d += 3 * rx2 - dy;
      }
      dy -= 2 * rx2;
      --y;
    }
    mark(x, 0);
  }
  out->left.resize(rows);
  out->right.resize(rows);
  for (size_t i = 0; i < rows; ++i) {
    out->left[i] = static_cast<int32_t>(cx - ext[i]);
    out->right[i] = static_cast<int32_t>(cx - mR + ext[i]);
    // Turns an unreached row into an empty run, left one past right, which the row loops skip.
    if (ext[i] < 0) out->left[i] = out->right[i] + 1;
  }
  return true;
}

// Row extents of a rounded rectangle: corner circles of radius (ow + oh) / 4.
bool RoundRectExtents(const Rect* r, int16_t ow, int16_t oh, OvalRows* out) {
  // From here right and bottom are inclusive. An empty rectangle returns false before any vector
  // is sized.
  int32_t l = r->left, t = r->top, rt = r->right - 1, b = r->bottom - 1;
  if (rt < l || b < t) return false;
  // Both diameters are averaged into one radius, so corners are circular even when ow and oh
  // differ: 16 and 8 give 6. The limits below stop opposite corners from overlapping, and a
  // negative size ends as square corners.
  int32_t rad = (ow + oh) / 4;
  if (rad * 2 > rt - l) rad = (rt - l) / 2;
  if (rad * 2 > b - t) rad = (b - t) / 2;
  if (rad < 0) rad = 0;
  std::vector<int32_t> circle(static_cast<size_t>(rad) + 1);
  // For each distance n from the corner's centre row, finds the largest i with i * i + n * n
  // within rad * rad + rad. With rad = 4 the limit is 20, and n = 0..4 gives 4, 4, 4, 3, 2.
  for (int32_t n = 0; n <= rad; ++n) {
    int32_t i = rad;
    while (i > 0 && i * i + n * n > rad * rad + rad) --i;
    circle[static_cast<size_t>(n)] = i;
  }
  out->top = t;
  size_t rows = static_cast<size_t>(b - t + 1);
  out->left.assign(rows, l);
  out->right.assign(rows, rt);
  // n = rad is the outermost row, n = 0 the row where the straight sides begin. With rad = 4 the
  // top row is inset by 2, the next by 1 and the others not at all.
  for (int32_t n = 0; n <= rad; ++n) {
    int32_t inset = rad - circle[static_cast<size_t>(n)];
    for (int32_t row : {t + rad - n, b - rad + n}) {
      size_t i = static_cast<size_t>(row - t);
      out->left[i] = l + inset;
      out->right[i] = rt - inset;
    }
  }
  return true;
}

// Empty runs are skipped; both ends of a run are included.
void FillRows(const OvalRows& rows) {
  for (size_t i = 0; i < rows.left.size(); ++i)
    if (rows.left[i] <= rows.right[i])
      DrawPenRun(static_cast<int16_t>(rows.left[i]), static_cast<int16_t>(rows.top + i),
                 static_cast<int16_t>(rows.right[i]));
}

// The outline of filled rows: in each row the pixels not covered by both neighbours,
// at least one at each end, stamped with the pen.
void FrameRows(const OvalRows& rows) {
  size_t n = rows.left.size();
  for (size_t i = 0; i < n; ++i) {
    int32_t a = rows.left[i], z = rows.right[i];
    if (a > z) continue;
    int16_t y = static_cast<int16_t>(rows.top + i);
    // The first and last rows lack a neighbour on one side, so their whole run belongs to the
    // outline.
    if (i == 0 || i + 1 == n) {
      DrawPenRun(static_cast<int16_t>(a), y, static_cast<int16_t>(z));
      continue;
    }
    // The tighter of the two neighbours decides how far the edge reaches inward. In the 10 x 10
    // oval, row 1 runs 2..7 between 3..6 and 1..8: inner is 3, so leftEnd is 2 and rightStart is
    // 7, one pixel at each side.
    int32_t inner = rows.left[i - 1] > rows.left[i + 1] ? rows.left[i - 1] : rows.left[i + 1];
    int32_t innerR = rows.right[i - 1] < rows.right[i + 1] ? rows.right[i - 1] : rows.right[i + 1];
    int32_t leftEnd = inner - 1 > a ? inner - 1 : a;
    int32_t rightStart = innerR + 1 < z ? innerR + 1 : z;
    // When both ends touch or overlap, one run replaces the two, so the middle is not stamped
    // twice.
    if (leftEnd + 1 >= rightStart) {
      DrawPenRun(static_cast<int16_t>(a), y, static_cast<int16_t>(z));
    } else {
      DrawPenRun(static_cast<int16_t>(a), y, static_cast<int16_t>(leftEnd));
      DrawPenRun(static_cast<int16_t>(rightStart), y, static_cast<int16_t>(z));
    }
  }
}

// The outline traced with the pen inside r (the pen's corner follows the inner shape).
template <typename Extents>
void FrameShape(const Rect* r, Extents extents) {
  PortRecord* p = CurrentPort();
  // The pen hangs right and down from its corner. With a pen 3 wide the right edge moves in by 2,
  // so the last stamp still ends at r's last column.
  Rect inner{r->top, r->left, static_cast<int16_t>(r->bottom - p->pnSize.v + 1),
             static_cast<int16_t>(r->right - p->pnSize.h + 1)};
  Point pen = p->pnLoc;
  OvalRows rows;
  // When the shape shrunk by the pen is too small for rows, a plain filled rectangle stands in for
  // the outline, unless r itself is empty.
  if (extents(inner, &rows)) FrameRows(rows);
  else if (!EmptyRect(r)) RasterFillRect(r->left, r->top, static_cast<int16_t>(r->right - p->pnSize.h + 1), r->bottom);
  // Framing a shape must leave the pen where the caller had it.
  MoveTo(pen.h, pen.v);
}

void OvalFill(const Rect* r) {
  OvalRows rows;
  if (OvalExtents(r->left, r->top, r->right, r->bottom, &rows)) FillRows(rows);
}

// The outline the frame call traces, recorded as a region and filled by fill with the pen as
// prepared; the fill is neither recorded into the port's picture nor logged (the shape call was).
template <typename Frame>
void FillRecordedOutline(Frame frame, void (*fill)(RgnHandle)) {
  // Without a region nothing is drawn, and neither the picture nor the log has been touched yet.
  RgnHandle rgn = NewRgn();
  if (!rgn) return;
  PortRecord* p = CurrentPort();
  Handle picture = p->picSave;
  p->picSave = nullptr;
  SuspendDrawLog();
  OpenRgn();
  frame();
  CloseRgn(rgn);
  // Still inside the suspended part: the fill comes after CloseRgn, when the region is complete,
  // but before log and picture are put back.
  fill(rgn);
  ResumeDrawLog();
  p->picSave = picture;
  DisposeRgn(rgn);
}

// Leaves the pen moved; FramePolygon saves the state around it. Fewer than two points draw
// nothing.
void PolyLines(PolyHandle poly) {
  int16_t count = CountPolyPoints(poly);
  if (count < 2) return;
  PortRecord* p = CurrentPort();
  Point first = (*poly)->polyPoints[0];
  // Integer and float pen positions are set together so that they agree.
  p->pnLoc = first;
  p->penLocF[0] = first.h;
  p->penLocF[1] = first.v;
  for (int16_t i = 1; i < count; ++i) {
    Point q = (*poly)->polyPoints[i];
    // The start is read from pnLoc, which this loop does not set itself: it relies on RasterLine
    // to carry the pen to each end point.
    RasterLine(p->pnLoc.h, p->pnLoc.v, q.h, q.v);
  }
  Point lastPt = (*poly)->polyPoints[count - 1];
  // Closes the outline, unless the last point already repeats the first.
  if (!EqualPt(lastPt, first)) RasterLine(lastPt.h, lastPt.v, first.h, first.v);
}

// Adds the line's start only if it is not the last stored point. A move to 10, 10 and lines to 20,
// 10 and 20, 20 store three points; a MoveTo between two lines adds the new start as a further
// vertex.
void Collect(int16_t h, int16_t v) {
  PortRecord* p = CurrentPort();
  int16_t count = CountPolyPoints(gOpenPoly);
  Point pen = p->pnLoc;
  if (count == 0 || !EqualPt((*gOpenPoly)->polyPoints[count - 1], pen)) AddPolyPoint(PackPoint(pen));
  AddPolyPoint(PackPoint(Point{v, h}));
}
}  // namespace

// Gives a callback the same rows the fills use, without needing a port. Empty rows are not
// reported, the right end is inclusive, and ow and oh are ignored for an oval.
void ForEachShapeRow(bool oval, const Rect& r, int16_t ow, int16_t oh, void (*run)(void*, int32_t, int32_t, int32_t),
                     void* ref) {
  OvalRows rows;
  if (oval ? !OvalExtents(r.left, r.top, r.right, r.bottom, &rows) : !RoundRectExtents(&r, ow, oh, &rows)) return;
  for (size_t i = 0; i < rows.left.size(); ++i)
    if (rows.left[i] <= rows.right[i]) run(ref, rows.left[i], rows.top + static_cast<int32_t>(i), rows.right[i]);
}

// FrameRoundRect runs here with log and picture switched off, so the outline is not recorded a
// second time. The outer callers wrap this in WithFillPen, which is why plain PaintRgn can paint,
// erase, invert or fill.
void FillRoundRectViaRgn(const Rect* r, int16_t ow, int16_t oh) {
  if (!r || !CurrentPort()) return;
  FillRecordedOutline([&] { FrameRoundRect(r, ow, oh); }, PaintRgn);
}

void LineTo(int16_t h, int16_t v) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  // Comes before any recording, so a collected line appears in neither log nor picture. Collect
  // needs the old pen position as the line's start, so the pen moves only afterwards.
  if (gOpenPoly && p == gPolyPort) {
    Collect(h, v);
    MoveTo(h, v);
    return;
  }
  if (CallIsRecorded()) IxelDrawLogAppend("LineTo %d %d", h, v);
  RecordPictWords(0x21, {v, h});
  if (ToFloatTwin([&] { IxelLineToF(h, v); })) return;
  if (ClassicPortDrawing()) {
    RasterLine(p->pnLoc.h, p->pnLoc.v, h, v);
  } else {
    // Not MoveTo: the pen follows the line, which is no pen move for a picture.
    p->pnLoc = Point{v, h};
    p->penLocF[0] = h;
    p->penLocF[1] = v;
  }
}

// Counts from the integer pen position, on a float port too, and leaves recording and collecting
// to LineTo.
void Line(int16_t dh, int16_t dv) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  LineTo(static_cast<int16_t>(p->pnLoc.h + dh), static_cast<int16_t>(p->pnLoc.v + dv));
}

void FrameRect(const Rect* r) {
  if (!r) return;
  Record("FrameRect", 0x30, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelFrameRectF(&f); })) return;
  PortRecord* p = ClassicPortDrawing();
  if (!p) return;
  // Kept because the outline may move the pen, which the call must leave in place.
  Point pen = p->pnLoc;
  RasterFrameRect(r->left, r->top, r->right, r->bottom);
  MoveTo(pen.h, pen.v);
}

void PaintRect(const Rect* r) {
  if (!r) return;
  Record("PaintRect", 0x31, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelPaintRectF(&f); })) return;
  if (!ClassicPortDrawing()) return;
  // The body draws with coordinates taken from r, so r must stay valid until the call returns.
  WithFillPen(5, [&] { RasterFillRect(r->left, r->top, r->right, r->bottom); });
}

void EraseRect(const Rect* r) {
  if (!r) return;
  Record("EraseRect", 0x32, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelEraseRectF(&f); })) return;
  if (ClassicPortDrawing()) RasterEraseRect(r->left, r->top, r->right, r->bottom);
}

void InvertRect(const Rect* r) {
  if (!r) return;
  Record("InvertRect", 0x33, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelInvertRectF(&f); })) return;
  if (!ClassicPortDrawing()) return;
  // The last argument holds the picture back while the pen is switched to inverting.
  WithFillPen(4, [&] { RasterFillRect(r->left, r->top, r->right, r->bottom); }, true);
}

void FillRect(const Rect* r, const uint8_t pattern[8]) {
  if (!r || !pattern) return;
  RecordFillPattern(pattern);
  Record("FillRect", 0x34, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelFillRectF(&f, pattern); })) return;
  PortRecord* port = CurrentPort();
  // Has to precede WithFillPen(0), whose pen takes its pattern from the port. As it is copied
  // before the state is saved, the new fillPat stays in the port after the call.
  if (port) std::memcpy(port->fillPat, pattern, 8);
  if (!ClassicPortDrawing()) return;
  WithFillPen(0, [&] { RasterFillRect(r->left, r->top, r->right, r->bottom); });
}

void FrameOval(const Rect* r) {
  if (!r) return;
  Record("FrameOval", 0x50, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelFrameOvalF(&f); })) return;
  if (!ClassicPortDrawing()) return;
  FrameShape(r, [](const Rect& in, OvalRows* rows) {
    return OvalExtents(in.left, in.top, in.right, in.bottom, rows);
  });
}

void PaintOval(const Rect* r) {
  if (!r) return;
  Record("PaintOval", 0x51, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelPaintOvalF(&f); })) return;
  if (!ClassicPortDrawing()) return;
  WithFillPen(5, [&] {
    // OvalExtents yields no rows for a 1 x 1 rectangle, so that case is drawn as a run of one
    // pixel.
    if (r->right - r->left > 1 || r->bottom - r->top > 1) OvalFill(r);
    else if (!EmptyRect(r)) DrawPenRun(r->left, r->top, r->left);
  });
}

void EraseOval(const Rect* r) {
  if (!r) return;
  Record("EraseOval", 0x52, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelEraseOvalF(&f); })) return;
  if (ClassicPortDrawing()) WithFillPen(1, [&] { OvalFill(r); });
}

void InvertOval(const Rect* r) {
  if (!r) return;
  Record("InvertOval", 0x53, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelInvertOvalF(&f); })) return;
  // Inverts through a region made from the oval's own outline, with no pen set up for the fill.
  if (ClassicPortDrawing()) FillRecordedOutline([r] { FrameOval(r); }, InvertRgn);
}

void FillOval(const Rect* r, const uint8_t pattern[8]) {
  if (!r || !pattern) return;
  RecordFillPattern(pattern);
  Record("FillOval", 0x54, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelFillOvalF(&f, pattern); })) return;
  if (PortRecord* port = CurrentPort()) std::memcpy(port->fillPat, pattern, 8);
  if (ClassicPortDrawing()) WithFillPen(0, [&] { OvalFill(r); });
}

void FrameRoundRect(const Rect* r, int16_t ow, int16_t oh) {
  if (!r) return;
  RecordOvalSize(ow, oh);
  Record("FrameRoundRect", 0x40, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelFrameRoundRectF(&f, ow, oh); })) return;
  if (!ClassicPortDrawing()) return;
  FrameShape(r, [ow, oh](const Rect& in, OvalRows* rows) { return RoundRectExtents(&in, ow, oh, rows); });
}

void PaintRoundRect(const Rect* r, int16_t ow, int16_t oh) {
  if (!r) return;
  RecordOvalSize(ow, oh);
  Record("PaintRoundRect", 0x41, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelPaintRoundRectF(&f, ow, oh); })) return;
  if (ClassicPortDrawing()) WithFillPen(5, [&] { FillRoundRectViaRgn(r, ow, oh); });
}

void EraseRoundRect(const Rect* r, int16_t ow, int16_t oh) {
  if (!r) return;
  RecordOvalSize(ow, oh);
  Record("EraseRoundRect", 0x42, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelEraseRoundRectF(&f, ow, oh); })) return;
  if (ClassicPortDrawing()) WithFillPen(1, [&] { FillRoundRectViaRgn(r, ow, oh); });
}

void InvertRoundRect(const Rect* r, int16_t ow, int16_t oh) {
  if (!r) return;
  RecordOvalSize(ow, oh);
  Record("InvertRoundRect", 0x43, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelInvertRoundRectF(&f, ow, oh); })) return;
  // A pen of kind 4 makes the PaintRgn inside FillRoundRectViaRgn invert, with the picture held
  // back during the setup.
  if (ClassicPortDrawing()) WithFillPen(4, [&] { FillRoundRectViaRgn(r, ow, oh); }, true);
}

void FillRoundRect(const Rect* r, int16_t ow, int16_t oh, const uint8_t pattern[8]) {
  if (!r || !pattern) return;
  RecordFillPattern(pattern);
  RecordOvalSize(ow, oh);
  Record("FillRoundRect", 0x44, r);
  if (ToFloatTwin([&] { RectF f = FloatOf(r); IxelFillRoundRectF(&f, pattern, ow, oh); })) return;
  if (PortRecord* port = CurrentPort()) std::memcpy(port->fillPat, pattern, 8);
  if (ClassicPortDrawing()) WithFillPen(0, [&] { FillRoundRectViaRgn(r, ow, oh); });
}

// The five arc calls differ only in verb and opcode. The classic path runs just when the float
// twin declined, so an arc is not drawn twice.
void FrameArc(const Rect* r, int16_t start, int16_t arc) {
  if (!r) return;
  RecordArc("FrameArc", 0x60, r, start, arc);
  if (!ToFloatTwin([&] { RectF f = FloatOf(r); IxelFrameArcF(&f, start, arc); })) ClassicArcPath(FRAME, r, start, arc);
}
void PaintArc(const Rect* r, int16_t start, int16_t arc) {
  if (!r) return;
  RecordArc("PaintArc", 0x61, r, start, arc);
  if (!ToFloatTwin([&] { RectF f = FloatOf(r); IxelPaintArcF(&f, start, arc); })) ClassicArcPath(PAINT, r, start, arc);
}
void EraseArc(const Rect* r, int16_t start, int16_t arc) {
  if (!r) return;
  RecordArc("EraseArc", 0x62, r, start, arc);
  if (!ToFloatTwin([&] { RectF f = FloatOf(r); IxelEraseArcF(&f, start, arc); })) ClassicArcPath(ERASE, r, start, arc);
}
void InvertArc(const Rect* r, int16_t start, int16_t arc) {
  if (!r) return;
  RecordArc("InvertArc", 0x63, r, start, arc);
  if (!ToFloatTwin([&] { RectF f = FloatOf(r); IxelInvertArcF(&f, start, arc); })) ClassicArcPath(INVERT, r, start, arc);
}
void FillArc(const Rect* r, int16_t start, int16_t arc, const uint8_t pattern[8]) {
  if (!r || !pattern) return;
  RecordFillPattern(pattern);
  RecordArc("FillArc", 0x64, r, start, arc);
  // Set before either path runs: the FILL verb of the classic path is handed no pattern, only the
  // float twin is.
  if (PortRecord* port = CurrentPort()) std::memcpy(port->fillPat, pattern, 8);
  if (!ToFloatTwin([&] { RectF f = FloatOf(r); IxelFillArcF(&f, start, arc, pattern); })) ClassicArcPath(FILL, r, start, arc);
}

// Logs the bounding box, which ClosePoly fills in, while the other polygon verbs log the point
// count.
void FramePolygon(PolyHandle poly) {
  if (!poly) return;
  if (CallIsRecorded()) {
    const Rect* b = &(*poly)->polyBBox;
    IxelDrawLogAppend("FramePolygon %d %d %d %d", b->left, b->top, b->right, b->bottom);
  }
  RecordPolygonOp(0x70, poly);
  if (ToFloatTwin([&] { IxelFramePolygonF(poly); })) return;
  if (ClassicPortDrawing()) {
    DrawingState state;
    SaveDrawingState(&state);
    PortRecord* p = CurrentPort();
    Handle picture = p->picSave;
    // The polygon is already in the picture as one opcode; its single lines must not follow it
    // there.
    p->picSave = nullptr;
    PolyLines(poly);
    p->picSave = picture;
    RestoreDrawingState(&state);
  }
}

void PaintPolygon(PolyHandle poly) {
  if (!poly) return;
  if (CallIsRecorded()) IxelDrawLogAppend("PaintPolygon %d", CountPolyPoints(poly));
  RecordPolygonOp(0x71, poly);
  if (!ToFloatTwin([&] { IxelPaintPolygonF(poly); })) ClassicPolygonFill(poly, -1);
}
void ErasePolygon(PolyHandle poly) {
  if (!poly) return;
  if (CallIsRecorded()) IxelDrawLogAppend("ErasePolygon %d", CountPolyPoints(poly));
  RecordPolygonOp(0x72, poly);
  if (!ToFloatTwin([&] { IxelErasePolygonF(poly); })) ClassicPolygonFill(poly, 1);
}
void InvertPolygon(PolyHandle poly) {
  if (!poly) return;
  if (CallIsRecorded()) IxelDrawLogAppend("InvertPolygon %d", CountPolyPoints(poly));
  RecordPolygonOp(0x73, poly);
  if (!ToFloatTwin([&] { IxelInvertPolygonF(poly); })) ClassicPolygonFill(poly, 4);
}
void FillPolygon(PolyHandle poly, const uint8_t pattern[8]) {
  // Stands before the null test on poly, so the port's fill pattern changes even when there is no
  // polygon to draw.
  if (PortRecord* port = CurrentPort(); port && pattern) std::memcpy(port->fillPat, pattern, 8);
  if (!poly || !pattern) return;
  if (CallIsRecorded()) IxelDrawLogAppend("FillPolygon %d", CountPolyPoints(poly));
  RecordFillPattern(pattern);
  RecordPolygonOp(0x74, poly);
  if (!ToFloatTwin([&] { IxelFillPolygonF(poly, pattern); })) ClassicPolygonFill(poly, 0);
}

PolyHandle OpenPoly() {
  PortRecord* p = CurrentPort();
  if (!p) return nullptr;
  // Balances the HidePen of the earlier OpenPoly. That polygon's handle stays with its caller, its
  // box still zero.
  if (gOpenPoly && gPolyPort == p) ShowPen();  // the earlier collection ends unclosed
  // 10 bytes are the size word and the box, with no points yet; cleared, so the box is zero until
  // ClosePoly.
  gOpenPoly = reinterpret_cast<PolyHandle>(IxelNewHandleClear(10, FourCC("Aqd1")));
  if (!gOpenPoly) return nullptr;
  (*gOpenPoly)->polySize = 10;
  gPolyPort = p;
  HidePen();
  return gOpenPoly;
}

// Without an open polygon this does nothing. The handle is not released, only forgotten here.
void ClosePoly() {
  if (!gOpenPoly) return;
  PolyHandle poly = gOpenPoly;
  int16_t count = CountPolyPoints(poly);
  // Starts inside out so that the first point sets all four sides; with no points it stays that
  // way. Bottom and right are exclusive: points 10, 10 and 20, 20 give 10, 10, 21, 21.
  Rect box{32000, 32000, -32000, -32000};
  for (int16_t i = 0; i < count; ++i) {
    Point q = (*poly)->polyPoints[i];
    if (q.v < box.top) box.top = q.v;
    if (q.h < box.left) box.left = q.h;
    if (q.v + 1 > box.bottom) box.bottom = static_cast<int16_t>(q.v + 1);
    if (q.h + 1 > box.right) box.right = static_cast<int16_t>(q.h + 1);
  }
  (*poly)->polyBBox = box;
  // ShowPen acts on the current port, so it may only undo HidePen while the polygon's port is
  // current.
  if (CurrentPort() == gPolyPort) ShowPen();
  gOpenPoly = nullptr;
  gPolyPort = nullptr;
}

void KillPoly(PolyHandle poly) {
  if (!poly) return;
  // Closing first shows the pen again and clears gOpenPoly, which would otherwise point to a
  // disposed handle.
  if (poly == gOpenPoly) ClosePoly();
  IxelDisposeHandle(reinterpret_cast<Handle>(poly));
}

void AddPolyPoint(int32_t packed) {
  if (!gOpenPoly) return;
  int16_t size = (*gOpenPoly)->polySize;
  // The largest polygon has 8189 points: 10 + 4 * 8189 = 32766.
  if (size > 32767 - 4) return;  // the size word counts at most 32767 bytes
  IxelSetHandleSize(reinterpret_cast<Handle>(gOpenPoly), size + 4);
  // If the block could not grow, the point is dropped and polySize still describes the old,
  // complete polygon.
  if (IxelGetHandleSize(reinterpret_cast<Handle>(gOpenPoly)) < size + 4) return;
  Point q = UnpackPoint(packed);
  // Dereferences the handle again, because resizing may have moved the block. The size word is
  // raised last, once the point is in place.
  std::memcpy(reinterpret_cast<char*>(*gOpenPoly) + size, &q, 4);
  (*gOpenPoly)->polySize = static_cast<int16_t>(size + 4);
}

int16_t CountPolyPoints(PolyHandle poly) {
  if (!poly || !*poly) return 0;
  // A size of 22 gives (22 - 10) / 4 = 3 points.
  return static_cast<int16_t>(((*poly)->polySize - 10) / 4);
}

void OffsetPolygon(PolyHandle poly, int16_t dh, int16_t dv) {
  if (!poly || (dh == 0 && dv == 0)) return;
  OffsetRect(&(*poly)->polyBBox, dh, dv);
  int16_t count = CountPolyPoints(poly);
  for (int16_t i = 0; i < count; ++i) {
    Point& q = (*poly)->polyPoints[i];
    // Added as unsigned and cut to 16 bits: 32760 moved by 10 becomes -32766.
    q.v = static_cast<int16_t>(static_cast<uint16_t>(q.v) + static_cast<uint16_t>(dv));
    q.h = static_cast<int16_t>(static_cast<uint16_t>(q.h) + static_cast<uint16_t>(dh));
  }
}

void HiliteRect(const Rect* r) {
  if (!r) return;
  DrawingState state;
  SaveDrawingState(&state);
  // Must directly precede the inversion it is meant for; the restore afterwards puts the saved
  // state back.
  ClearHighlightBit();
  InvertRect(r);
  RestoreDrawingState(&state);
}

void PaintRectBlend(const Rect* r, const RGBColor* color) {
  if (!r || !color) return;
  DrawingState state;
  SaveDrawingState(&state);
  // A full component of 65535 gets weight 0, and 16384 gets 49151.
  RGBColor weights{static_cast<uint16_t>(65535 - color->red), static_cast<uint16_t>(65535 - color->green),
                   static_cast<uint16_t>(65535 - color->blue)};
  OpColor(&weights);
  RGBForeColor(color);
  PenMode(kModeBlend);
  PaintRect(r);
  RestoreDrawingState(&state);
}

// Goes through PaintRect with a changed pen, so it is recorded and reaches float ports like any
// paint call.
void DimRect(const Rect* r) {
  if (!r) return;
  static const uint8_t kGrey[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  DrawingState state;
  SaveDrawingState(&state);
  PenPat(kGrey);
  PenMode(kModePatBic);
  PaintRect(r);
  RestoreDrawingState(&state);
}

// Tests the port's classicDrawing flag itself and calls no Record; holding the picture keeps the
// pen setup out of it as well.
void InvertRectNoRecord(const Rect* r) {
  PortRecord* p = CurrentPort();
  if (!r || !p || !p->classicDrawing) return;
  WithFillPen(4, [&] { RasterFillRect(r->left, r->top, r->right, r->bottom); }, true);
}
