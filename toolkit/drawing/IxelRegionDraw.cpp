/*
 * Draws regions by walking their scan lines as pen runs, scrolls pixels inside the drawing clip,
 * and turns recorded drawing calls into a region. The fill verbs share one path that logs the
 * call, branches to the float drawing or the classic pen, and on the classic side also records a
 * picture opcode. OpenRgn puts the port's picture state aside in gRecording and starts a private
 * picture; CloseRgn ends it, plays it back as line segments, fills those into the region and puts
 * the state back. The two therefore run as a pair with the same port current.
 */
#include "toolkit/drawing/IxelRegionDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/RegionInternal.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Row sets of the region walks, each kScanListWords words.
struct RowSets {
  // The intervals of the band being walked; they carry over from line to line, because a scan line
  // stores only what changes.
  std::vector<int16_t> row = std::vector<int16_t>(kScanListWords, kScanEnd);
  // Takes the merged points before they are copied back over row.
  std::vector<int16_t> work = std::vector<int16_t>(kScanListWords, kScanEnd);
};

// Folds one line's points into the row set; returns the start of the next line.
const int16_t* FoldLine(RowSets& s, const int16_t* line) {
  // line + 1 skips the row word. The returned position lies just after this line's end mark, which
  // is the row word of the next line or the final end mark.
  const int16_t* next = XorScanPoints(line + 1, s.row.data(), s.work.data());
  CopyIntervalList(s.row.data(), s.work.data());
  MergeTouchingIntervals(s.row.data());
  return next;
}

void LogRegion(const char* verb, RgnHandle rgn) {
  if (CallIsRecorded())
    IxelDrawLogAppend("%s %d %d %d %d", verb, (*rgn)->rgnBBox.left, (*rgn)->rgnBBox.top, (*rgn)->rgnBBox.right,
                      (*rgn)->rgnBBox.bottom);
}

// Fills the region with the prepared pen, one pen run per interval and band.
void FillRgnSpans(RgnHandle rgn) {
  // Draws with whatever pen the caller has set up, so SetupFillPen has to run first. The pen
  // height is borrowed for the band height and put back at the end.
  PortRecord* p = CurrentPort();
  if (!p || !rgn || !*rgn) return;
  ValidateDrawClip();
  const Rect b = (*rgn)->rgnBBox;
  if (RgnIsRect(rgn)) {
    RasterFillRect(b.left, b.top, b.right, b.bottom);
    return;
  }
  RowSets s;
  int16_t height = p->pnSize.v;
  const int16_t* line = RgnScanData(rgn);
  while (*line != kScanEnd) {
    int16_t a = *line;
    line = FoldLine(s, line);
    // The last line only closes the shape: no rows follow it, so there is no band left to draw.
    if (*line == kScanEnd) break;
    int16_t bRow = *line;
    // One run covers a whole band because the pen is made as tall as the band. With a pen 1 high
    // and lines at rows 10 and 14 the height becomes 1 + (14 - 10 - 1) = 4, which covers rows 10
    // to 13.
    p->pnSize.v = static_cast<int16_t>(height + (bRow - a - 1));
    for (const int16_t* q = s.row.data(); q[0] != kScanEnd && q[1] != kScanEnd; q += 2)
      DrawPenRun(q[0], a, static_cast<int16_t>(q[1] - 1));
  }
  p->pnSize.v = height;
}

// The fill verbs on a classic port: kind is the fill pen of SetupFillPen.
void FillRegionWith(RgnHandle rgn, int16_t kind, const uint8_t* pattern, int16_t opcode, const char* verb) {
  PortRecord* p = CurrentPort();
  if (!p || !rgn || !*rgn) return;
  LogRegion(verb, rgn);
  if (!p->classicDrawing) {
    // The float verb would otherwise log the same call a second time.
    SuspendDrawLog();
    if (kind == 5) IxelPaintRgnF(rgn);
    else if (kind == 1) IxelEraseRgnF(rgn);
    else if (kind == 4) IxelInvertRgnF(rgn);
    else IxelFillRgnF(rgn, pattern);
    ResumeDrawLog();
    return;
  }
  // The fill pen and the pattern are written into the port itself, so the caller's pen has to be
  // saved before and restored after the fill.
  DrawingState state;
  SaveDrawingState(&state);
  SetupFillPen(kind);
  if (kind == 0 && pattern) std::memcpy(p->pnPat, pattern, 8);
  // A negative pnVis means a hidden pen: no pixels change, but the opcode is still recorded below.
  if (p->pnVis >= 0) FillRgnSpans(rgn);
  RestoreDrawingState(&state);
  RecordPictRegion(opcode, rgn);
}

}  // namespace

void PaintRgn(RgnHandle rgn) { FillRegionWith(rgn, 5, nullptr, 0x81, "PaintRgn"); }
void EraseRgn(RgnHandle rgn) { FillRegionWith(rgn, 1, nullptr, 0x82, "EraseRgn"); }
void InvertRgn(RgnHandle rgn) { FillRegionWith(rgn, 4, nullptr, 0x83, "InvertRgn"); }
// A null pattern makes the call do nothing at all; it is neither logged nor recorded.
void FillRgn(RgnHandle rgn, const uint8_t pattern[8]) {
  if (pattern) FillRegionWith(rgn, 0, pattern, 0x84, "FillRgn");
}

void FrameRgn(RgnHandle rgn) {
  PortRecord* p = CurrentPort();
  if (!p || !rgn || !*rgn) return;
  LogRegion("FrameRgn", rgn);
  if (!p->classicDrawing) {
    SuspendDrawLog();
    IxelFrameRgnF(rgn);
    ResumeDrawLog();
    return;
  }
  if (p->pnVis >= 0) {
    ValidateDrawClip();
    const Rect b = (*rgn)->rgnBBox;
    if (RgnIsRect(rgn)) {
      RasterFrameRect(b.left, b.top, b.right, b.bottom);
    } else {
      // Coordinates past the centre move in by one so the outline lies inside.
      const int16_t cx = static_cast<int16_t>((b.left + b.right) / 2), cy = static_cast<int16_t>((b.top + b.bottom) / 2);
      // With a box from 10 to 20 the centre is 15, so the edge at 20, which is the first column
      // outside, is drawn at 19 while the edge at 10 stays.
      auto sx = [cx](int32_t x) { return static_cast<int16_t>(x > cx ? x - 1 : x); };
      auto sy = [cy](int32_t y) { return static_cast<int16_t>(y > cy ? y - 1 : y); };
      RowSets s;
      const int16_t* line = RgnScanData(rgn);
      while (*line != kScanEnd) {
        int16_t a = *line;
        // The raw points of a line pair up into the stretches where this row differs from the one
        // above, which are the horizontal parts of the outline. They have to be read before
        // FoldLine merges the line into the row set.
        for (const int16_t* q = line + 1; q[0] != kScanEnd && q[1] != kScanEnd; q += 2)
          DrawPenRun(sx(q[0]), sy(a), sx(q[1]));
        line = FoldLine(s, line);
        if (*line == kScanEnd) break;
        // Between two lines the row set is constant, so the vertical parts are one pen dot at each
        // interval end on each row of the band.
        for (int32_t y = a; y < *line; ++y)
          for (const int16_t* q = s.row.data(); *q != kScanEnd; ++q) DrawPenRun(sx(*q), sy(y), sx(*q));
      }
    }
  }
  RecordPictRegion(0x80, rgn);
}

// ---- Scrolling ------------------------------------------------------------------

namespace {

// Copies the pixels of src (pixel coordinates) to dest, where both ends lie in clip.
void MoveRgnPixels(Rect src, Point dest, RgnHandle clip) {
  // The shift is taken before src is cut down below; afterwards src.left and src.top may no longer
  // match dest.
  const int16_t dh = static_cast<int16_t>(dest.h - src.left), dv = static_cast<int16_t>(dest.v - src.top);
  if (dh == 0 && dv == 0) return;
  SpanCallbacks cb;
  GetSpanCallbacks(&cb);
  if (!cb.move || !clip) return;
  RgnHandle s = NewRgn();
  if (!s) return;
  CopyRgn(clip, s);
  // Moving the clip back by the shift and intersecting it with itself leaves the source pixels
  // whose destination is also visible. A clip of columns 0 to 100 and a shift of 10 give -10 to
  // 90, hence 0 to 90.
  OffsetRgn(s, static_cast<int16_t>(-dh), static_cast<int16_t>(-dv));
  SectRgn(s, clip, s);
  // When the pixels move down onto their own rows, the lowest row must go first. With rows 0 to 9
  // moving by 3, a top-down copy would overwrite row 3 before it had been read.
  const bool bottomUp = src.top < dest.v && dest.v < src.bottom && dest.h < src.right &&
                        src.left < dest.h + (src.right - src.left);
  Rect limit = (*s)->rgnBBox;
  if (!SectRect(&src, &limit, &src)) {
    DisposeRgn(s);
    return;
  }
  const bool rect = RgnIsRect(s);
  std::vector<int16_t> row(rect ? 1 : kScanListWords, kScanEnd);
  for (int32_t i = 0; i < src.bottom - src.top; ++i) {
    const int16_t y = static_cast<int16_t>(bottomUp ? src.bottom - 1 - i : src.top + i);
    if (rect) {
      cb.move(src.left, y, src.right, static_cast<int16_t>(src.left + dh), static_cast<int16_t>(y + dv));
      continue;
    }
    // The row set is rebuilt from the first line for each row, since lines can only be folded
    // downwards and the rows may be visited bottom up.
    row[0] = kScanEnd;
    AdvanceRegionLines(row.data(), y, RgnScanData(s));
    for (const int16_t* q = row.data(); q[0] != kScanEnd && q[1] != kScanEnd; q += 2) {
      // The clip's intervals may reach beyond the source rectangle, so each is cut to its columns;
      // nothing is left when l reaches r.
      int16_t l = q[0] > src.left ? q[0] : src.left, r = q[1] < src.right ? q[1] : src.right;
      if (l < r) cb.move(l, y, r, static_cast<int16_t>(l + dh), static_cast<int16_t>(y + dv));
    }
  }
  DisposeRgn(s);
}

}  // namespace

void ScrollRect(const Rect* rect, int16_t dh, int16_t dv, RgnHandle updateRgn) {
  PortRecord* p = CurrentPort();
  // A zero move is settled before the port and rect are checked, so updateRgn is emptied even
  // without them.
  if (dh == 0 && dv == 0) {
    if (updateRgn) SetEmptyRgn(updateRgn);
    return;
  }
  if (!p || !rect) return;
  Rect r = *rect;
  // From here on the work is in pixel coordinates, the system of the drawing clip; u is moved back
  // to local coordinates before it is erased.
  OffsetRect(&r, static_cast<int16_t>(-p->bounds.left), static_cast<int16_t>(-p->bounds.top));
  Rect src = r;
  OffsetRect(&src, static_cast<int16_t>(-dh), static_cast<int16_t>(-dv));
  // Keeps only pixels that land inside the rectangle again. For columns 0 to 100 and dh 10, src
  // becomes 0 to 90 and lands on 10 to 100. A move larger than the rectangle leaves src empty, so
  // nothing is copied and the erase does the rest.
  SectRect(&src, &r, &src);
  ValidateDrawClip();
  RgnHandle clip = GetDrawClipRgn();
  MoveRgnPixels(src, Point{static_cast<int16_t>(src.top + dv), static_cast<int16_t>(src.left + dh)}, clip);

  RgnHandle u = NewRgn(), moved = NewRgn();
  if (u && moved && clip) {
    RectRgn(u, &r);
    SectRgn(u, clip, u);
    CopyRgn(u, moved);
    OffsetRgn(moved, dh, dv);
    // The uncovered area is the visible rectangle minus its own moved copy: 0 to 100 less 10 to
    // 110 leaves 0 to 10. Pixels whose source was clipped away are included, as they received
    // nothing.
    DiffRgn(u, moved, u);
  } else if (u) {
    RectRgn(u, &r);  // without work regions the whole rectangle counts as uncovered
  }
  if (u) {
    OffsetRgn(u, p->bounds.left, p->bounds.top);
    if (p->classicDrawing) {
      DrawingState state;
      SaveDrawingState(&state);
      SetupFillPen(1);
      if (p->pnVis >= 0) FillRgnSpans(u);
      RestoreDrawingState(&state);
      // The erase enters a recorded picture under the same opcode that EraseRgn uses.
      RecordPictRegion(0x82, u);
    } else {
      IxelEraseRgnF(u);
    }
    if (updateRgn) CopyRgn(u, updateRgn);
  } else if (updateRgn) {
    // Without a region to compute in, the caller is told to update the whole rectangle, in the
    // local coordinates it passed.
    RectRgn(updateRgn, rect);
  }
  DisposeRgn(u);
  DisposeRgn(moved);
}

// ---- Region recording -------------------------------------------------------------

namespace {

// The port fields that OpenRgn replaces and CloseRgn puts back.
struct RecordingBlock {
  Handle picSave;
  uint8_t floatRecorder[sizeof PortRecord::floatRecorder];
  int32_t pictState;
  uint8_t pictOverflow;
  uint8_t classicDrawing;
};

struct RegionRecording {
  bool open = false;
  GrafPtr port = nullptr;
  PicHandle picture = nullptr;
  RecordingBlock saved{};
};
// Stays across resets: a region being recorded by its caller.
RegionRecording gRecording;

struct Segment {
  int16_t x1, y1, x2, y2;
};
// SegmentCount divides the handle's size by this, and AddSegment appends the struct as raw bytes.
static_assert(sizeof(Segment) == 8, "segments are four int16");

// 2.5 gives 3 and -2.5 gives -3. The clamp comes before the cast because a float outside the int16
// range has no defined conversion.
int16_t RoundHalfAway(float v) {
  float r = std::round(v);
  return static_cast<int16_t>(r < -32767 ? -32767 : r > 32767 ? 32767 : r);
}

// Points into the handle's block, so it has to be fetched again after an append, which may move
// the block.
Segment* Segments(Handle list) { return reinterpret_cast<Segment*>(*list); }
int32_t SegmentCount(Handle list) { return IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(Segment)); }

void AddSegment(Handle list, float fx1, float fy1, float fx2, float fy2) {
  Segment n{RoundHalfAway(fx1), RoundHalfAway(fy1), RoundHalfAway(fx2), RoundHalfAway(fy2)};
  if (n.x1 == n.x2 && n.y1 == n.y2) return;
  // Vertical pieces are joined to keep the list short: 5,0 to 5,1 followed by 5,1 to 5,2 becomes
  // 5,0 to 5,2. Rows covered twice drop out, which agrees with the even-odd fill: 0 to 3 met by 0
  // to 5 leaves 3 to 5. A piece traced back completely shrinks to zero height and yields no
  // crossings.
  if (n.x1 == n.x2) {
    Segment* s = Segments(list);
    for (int32_t i = SegmentCount(list) - 1; i >= 0; --i) {
      if (s[i].x1 != s[i].x2 || s[i].x1 != n.x1) continue;
      // A vertical segment sharing an end row: the shared end moves to the new segment's other end.
      int16_t* shared = s[i].y1 == n.y1 || s[i].y1 == n.y2 ? &s[i].y1 : s[i].y2 == n.y1 || s[i].y2 == n.y2 ? &s[i].y2 : nullptr;
      if (!shared) continue;
      *shared = *shared == n.y1 ? n.y2 : n.y1;
      return;
    }
  }
  IxelPtrAndHand(&n, list, sizeof n);
}

uint8_t LineToSegments(void* ref, const RectF* line, const float*, const uint8_t*, int16_t, float, float) {
  AddSegment(static_cast<Handle>(ref), line->left, line->top, line->right, line->bottom);
  return 1;
}

constexpr float kDegrees = 0.017453274f;

// Chords one degree apart from start over n degrees; the last degree has none.
void ArcSegments(Handle list, const RectF& r, int32_t start, int32_t n) {
  const float cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const float rx = (r.right - r.left) / 2, ry = (r.bottom - r.top) / 2;
  const int32_t step = n < 0 ? -1 : 1;
  // Angle 0 is the top of the oval and angles grow clockwise: 90 gives cx + rx, cy.
  auto at = [&](int32_t a, float* x, float* y) {
    *x = cx + rx * std::sin(static_cast<float>(a) * kDegrees);
    *y = cy - ry * std::cos(static_cast<float>(a) * kDegrees);
  };
  float px, py;
  at(start, &px, &py);
  // The first pass computes the start point again, and AddSegment drops that zero-length chord.
  // Start 0 and n 90 therefore run through the points at 0 to 89 degrees.
  for (int32_t a = start; a != start + n; a += step) {
    float x, y;
    at(a, &x, &y);
    AddSegment(list, px, py, x, y);
    px = x;
    py = y;
  }
}

void RowEdges(void* ref, int32_t left, int32_t y, int32_t right) {
  auto list = static_cast<Handle>(ref);
  // right is the last column inside, so its edge is at right + 1. Columns 2 to 6 of row 5 give
  // edges at x 2 and x 7, each from y 5 to 6, and rows with equal ends are joined by AddSegment.
  AddSegment(list, static_cast<float>(left), static_cast<float>(y), static_cast<float>(left), static_cast<float>(y + 1));
  AddSegment(list, static_cast<float>(right + 1), static_cast<float>(y), static_cast<float>(right + 1),
             static_cast<float>(y + 1));
}

uint8_t ShapeToSegments(void* ref, int32_t kind, int32_t, const void* shape, const float*, const float*,
                        const uint8_t*, int16_t, float, float, const GradientSpec*) {
  auto list = static_cast<Handle>(ref);
  const auto* s = static_cast<const PictShapeRect*>(shape);
  // Accepted without adding segments, and before the null check on the shape.
  if (kind == 5) return 1;
  if (kind < 0 || kind > 3 || !s) return 0;
  const float l = s->rect.left, t = s->rect.top, r = s->rect.right, b = s->rect.bottom;
  if (kind == kPictRect) {
    AddSegment(list, l, t, r, t);
    AddSegment(list, r, t, r, b);
    AddSegment(list, r, b, l, b);
    AddSegment(list, l, b, l, t);
  } else if (kind == kPictRoundRect || kind == kPictOval) {
    // The rows the shape's frame covers, as the edges of each row.
    const Rect box{RoundHalfAway(t), RoundHalfAway(l), RoundHalfAway(b), RoundHalfAway(r)};
    ForEachShapeRow(kind == kPictOval, box, RoundHalfAway(s->ovalWidth), RoundHalfAway(s->ovalHeight), RowEdges, list);
  } else if (kind == kPictArc) {
    ArcSegments(list, s->rect, s->startAngle, s->arcAngle);
  }
  return 1;
}

// Columns from which the segment lies left of each pixel row's centre, one per row it crosses.
void AddCrossings(const Segment& g, std::vector<std::pair<int32_t, int32_t>>* out) {
  // A horizontal segment passes no row centre, so the fill rests on the other sides alone.
  if (g.y1 == g.y2) return;
  const bool down = g.y1 < g.y2;
  // The ends are ordered downwards and the lower row is excluded, so a corner shared by two
  // segments is counted once. The products can pass 32 bits when the coordinates span the plane,
  // hence int64_t.
  const int64_t xa = down ? g.x1 : g.x2, ya = down ? g.y1 : g.y2, xb = down ? g.x2 : g.x1, yb = down ? g.y2 : g.y1;
  const int64_t den = 2 * (yb - ya);
  for (int64_t y = ya; y < yb; ++y) {
    // The first column whose centre is at or right of the crossing x.
    const int64_t num = 2 * xa * (yb - ya) + (xb - xa) * (2 * (y - ya) + 1) - (yb - ya);
    // Division rounded up for either sign. The segment 0,0 to 4,4 crosses the centre of row 1 at x
    // 1.5: num is 4 * 3 - 4 = 8, den is 8, so c is 1, the column whose centre is 1.5.
    const int64_t c = num >= 0 ? (num + den - 1) / den : -((-num) / den);
    out->emplace_back(static_cast<int32_t>(y), static_cast<int32_t>(c));
  }
}

// Toggles each interval of a row set at line y of the region being built.
void ToggleRowSet(const std::vector<int32_t>& set, int32_t y) {
  for (size_t k = 0; k + 1 < set.size(); k += 2) {
    // Two crossings in the same column enclose nothing; passing them on would give a run that ends
    // before it starts.
    if (set[k] >= set[k + 1]) continue;
    ResetToggleSpanMemory();
    AddRegionRun(static_cast<int16_t>(set[k]), static_cast<int16_t>(y), static_cast<int16_t>(set[k + 1] - 1),
                 static_cast<int16_t>(y));
  }
}

// The segments as an outline filled even-odd at pixel centres: a row's crossings pair up into
// its intervals, so a closed outline gives the pixels it encloses (an open one ends at its right).
void ReplaySegments(Handle list) {
  const int32_t n = SegmentCount(list);
  std::vector<std::pair<int32_t, int32_t>> crossings;
  int32_t right = -32767;
  for (int32_t i = 0; i < n; ++i) {
    const Segment g = Segments(list)[i];
    right = std::max<int32_t>(right, std::max(g.x1, g.x2));
    AddCrossings(g, &crossings);
  }
  // Sorting by row and then by column groups each row's crossings and puts them in pairing order,
  // so the order of the drawing calls does not matter.
  std::sort(crossings.begin(), crossings.end());
  std::vector<int32_t> previous, current;
  int32_t previousRow = 0;
  for (size_t k = 0; k < crossings.size();) {
    const int32_t y = crossings[k].first;
    current.clear();
    for (; k < crossings.size() && crossings[k].first == y; ++k) current.push_back(crossings[k].second);
    if (current.size() % 2) current.push_back(std::max(right, current.back()));
    // Rows without crossings lie in between, so the old set is closed just below its last row and
    // cleared, or it would be toggled again further down.
    if (!previous.empty() && previousRow + 1 != y) {
      ToggleRowSet(previous, previousRow + 1);
      previous.clear();
    }
    // Only changes reach the region. A rectangle over columns 2 to 10 and rows 0 to 4 toggles its
    // interval at row 0, adds nothing for rows 1 to 3 and is closed at row 4 after the loop.
    if (current != previous) {
      ToggleRowSet(previous, y);
      ToggleRowSet(current, y);
    }
    previous.swap(current);
    previousRow = y;
  }
  ToggleRowSet(previous, previousRow + 1);
}

// Stands in for the fill callback during playback, so filled spans toggle the region instead of
// painting.
void ToggleSpanFill(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t, int16_t) {
  AddRegionRun(x1, y1, x2, y2);
}

}  // namespace

void OpenRgn() {
  PortRecord* p = CurrentPort();
  if (!p || gRecording.open) return;
  RecordingBlock& b = gRecording.saved;
  // Any picture already being recorded is set aside, so that the calls up to CloseRgn go into the
  // private picture only.
  b.picSave = p->picSave;
  std::memcpy(b.floatRecorder, p->floatRecorder, sizeof b.floatRecorder);
  b.pictState = p->pictState;
  b.pictOverflow = p->pictOverflow;
  b.classicDrawing = p->classicDrawing;
  p->picSave = nullptr;
  std::memset(p->floatRecorder, 0, sizeof p->floatRecorder);
  p->pictState = 0;
  p->pictOverflow = 0;
  p->classicDrawing = 1;
  const Rect frame{0, 0, 1, 1};
  gRecording.picture = StartPicture(&frame);
  gRecording.port = p;
  gRecording.open = true;
  ResetToggleSpanMemory();
}

void CloseRgn(RgnHandle rgn) {
  PortRecord* p = CurrentPort();
  if (!gRecording.open || !p) return;
  // The private picture has to be ended while the port still holds its state; the saved fields go
  // back only at the end.
  EndPictureRecording();
  gRecording.open = false;
  PicHandle picture = gRecording.picture;
  gRecording.picture = nullptr;

  // Without a target region the recording is thrown away, but the port is still restored.
  if (rgn && *rgn) {
    auto* temp = static_cast<PortRecord*>(static_cast<void*>(IxelNewPtrClear(sizeof(PortRecord), FourCC("orgn"))));
    if (temp) {
      OpenPort(temp);
      temp->classicDrawing = 1;
      // Playback runs in a port of its own, open to the whole plane, so that the outline is not
      // cut by the caller's clip.
      SetRectRgn(temp->visRgn, -32000, -32000, 32000, 32000);
      SetDrawClipRect(-32000, -32000, 32000, 32000);
      EnableDrawClipInvalidation(false);
      Handle h = reinterpret_cast<Handle>(rgn);
      // 12 bytes are the 10-byte header and one end mark, a record with no lines yet. If the
      // handle cannot be that large, rgn is left as it is.
      if (IxelGetHandleSize(h) <= 11) IxelSetHandleSize(h, 12);
      if (IxelGetHandleSize(h) >= 12) {
        // AddRegionRun finds the region to toggle through rgnSave of the current port.
        temp->rgnSave = h;
        ResetToggleSpanMemory();
        SpanCallbacks saved, toggle;
        GetSpanCallbacks(&saved);
        toggle = saved;
        toggle.fill = ToggleSpanFill;
        InstallSpanCallbacks(&toggle);
        RgnScanData(rgn)[0] = kScanEnd;
        (*rgn)->rgnSize = 12;
        PenSize(1, 1);
        Handle list = IxelNewHandle(0, FourCC("clha"));
        if (list && picture) {
          PictCallbacks cb{};
          cb.line = LineToSegments;
          cb.shape = ShapeToSegments;
          IxelPlayPicture(picture, nullptr, list, &cb, 0);
          ReplaySegments(list);
        }
        if (list) IxelDisposeHandle(list);
        temp->rgnSave = nullptr;
        InstallSpanCallbacks(&saved);
        // The handle may have grown beyond the record, so it is trimmed to rgnSize before the
        // region is brought into its final form.
        const int16_t used = (*rgn)->rgnSize;
        IxelSetHandleSize(h, used);
        NormaliseRegion(rgn);
      }
      EnableDrawClipInvalidation(true);
      // The caller's port becomes current again before the temporary one is closed and freed.
      SetPort(p);
      ClosePort(temp);
      IxelDisposePtr(reinterpret_cast<Ptr>(temp));
    }
  }
  if (picture) KillPicture(picture);
  ResetToggleSpanMemory();
  const RecordingBlock& b = gRecording.saved;
  p->picSave = b.picSave;
  std::memcpy(p->floatRecorder, b.floatRecorder, sizeof b.floatRecorder);
  p->pictState = b.pictState;
  p->pictOverflow = b.pictOverflow;
  p->classicDrawing = b.classicDrawing;
  // The drawing clip was set for the temporary port, so it must be worked out again for this one.
  InvalidateDrawClip();
}

