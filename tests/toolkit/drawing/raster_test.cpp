/*
 * Draws lines, rectangles, frames and highlights into small offscreen ports and checks the pixels,
 * the pen position and the spans that reach the fill callback. Most tests make a fresh
 * CurrentOffscreen, draw through the public calls and read back with Pixel32, CountSet32 or
 * Touched32. Where the spans themselves matter, a SpanRecorder puts a recording callback in front
 * of the installed one for the length of its scope. Tests that edit the clip region directly must
 * invalidate the drawing clip before they paint.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/RegionInternal.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
using drawingtest::CurrentOffscreen;
using drawingtest::Pixel32;

constexpr uint32_t kBlack = 0xFF000000;

// Every span the rasterizer emits, in the order given.
std::vector<Rect> gSpans;
SpanCallbacks gSaved;
// Logs the span and passes it on to the saved callback, so pixels still appear while recording. x2
// and y2 are the last column and row covered, not one past them, so the stored rectangles have
// inclusive right and bottom edges.
void RecordSpan(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t v, int16_t l) {
  gSpans.push_back(Rect{y1, x1, y2, x2});
  gSaved.fill(x1, y1, x2, y2, v, l);
}

// Swaps the fill callback for its lifetime and puts the saved table back on destruction, even when
// an ASSERT leaves the test early. There is a single saved table and a single span list, so two
// recorders must not be alive together: the inner one would save RecordSpan as its own target and
// recurse.
struct SpanRecorder {
  SpanRecorder() {
    GetSpanCallbacks(&gSaved);
    // Starting from a copy of the installed table keeps the other callbacks working; just fill is
    // replaced.
    SpanCallbacks mine = gSaved;
    mine.fill = RecordSpan;
    InstallSpanCallbacks(&mine);
    gSpans.clear();
  }
  ~SpanRecorder() { InstallSpanCallbacks(&gSaved); }
};

// The set pixels as rows of '#' and '.'.
std::vector<std::string> Picture(const PortRecord* port) {
  std::vector<std::string> rows;
  for (int y = 0; y < port->deviceHeight; ++y) {
    std::string row;
    for (int x = 0; x < port->deviceWidth; ++x) row += Pixel32(port, x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(Raster, LinesWithThePen) {
  // `touched` is top, left, bottom, right with the last two exclusive. The pen hangs right and
  // down from the line, so a 3 x 2 pen over columns 0 to 10 reaches column 12 and sets 13 x 2 = 26
  // pixels.
  struct Case { int16_t x1, y1, x2, y2, pw, ph; Rect touched; int count; } cases[] = {
      {0, 0, 10, 0, 1, 1, {0, 0, 1, 11}, 11},
      {0, 0, 10, 0, 3, 2, {0, 0, 2, 13}, 26},
      {0, 0, 0, 7, 1, 1, {0, 0, 8, 1}, 8},
      {10, 2, 0, 2, 1, 1, {2, 0, 3, 11}, 11},
      {0, 0, 10, 2, 1, 1, {0, 0, 3, 11}, 11},     // shallow: one run per row
      {0, 0, 2, 10, 1, 1, {0, 0, 11, 3}, 11},     // steep: one run per column
      {10, 0, 0, 2, 1, 1, {0, 0, 3, 11}, 11},
  };
  for (auto& c : cases) {
    // A new port for each case keeps the earlier lines out of the counts.
    CurrentOffscreen port(20, 20);
    PenSize(c.pw, c.ph);
    MoveTo(c.x1, c.y1);
    LineTo(c.x2, c.y2);
    Rect t = drawingtest::Touched32(port.get());
    EXPECT_TRUE(EqualRect(&t, &c.touched)) << c.x2 << "," << c.y2 << " " << t.top << " " << t.left
                                           << " " << t.bottom << " " << t.right;
    EXPECT_EQ(drawingtest::CountSet32(port.get()), c.count) << c.x2 << "," << c.y2;
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, c.x2);
    EXPECT_EQ(pen.v, c.y2);
    // The end point itself is painted, which is why a line from 0 to 10 sets 11 pixels.
    EXPECT_EQ(Pixel32(port.get(), c.x2, c.y2), kBlack);
  }
}

TEST(Raster, ShallowLineStepsConnectedRuns) {
  CurrentOffscreen port(12, 3);
  MoveTo(0, 0);
  LineTo(10, 2);
  // The 11 columns are shared over 3 rows as runs of 5, 5 and 1, and each run starts one column
  // after the last one ends, without gap or overlap.
  std::vector<std::string> want = {"#####.......", ".....#####..", "..........#."};
  EXPECT_EQ(Picture(port.get()), want);
}

TEST(Raster, RectangleFillFrameAndErase) {
  {
    CurrentOffscreen port(16, 12);
    RasterFillRect(0, 0, 10, 10);
    Rect t = drawingtest::Touched32(port.get()), want{0, 0, 10, 10};
    EXPECT_TRUE(EqualRect(&t, &want));
    Point pen;
    GetPen(&pen);
    // The fill leaves the pen at the last column of the top row, unlike FrameRect below, which
    // restores it.
    EXPECT_EQ(pen.h, 9);
    EXPECT_EQ(pen.v, 0);
    PenSize(3, 1);
    RasterFillRect(0, 11, 10, 12);  // a 3-wide pen reaches column 11
    EXPECT_EQ(Pixel32(port.get(), 11, 11), kBlack);
    EXPECT_EQ(Pixel32(port.get(), 12, 11), 0u);
  }
  {
    CurrentOffscreen port(12, 12);
    Rect r{0, 0, 10, 10};
    FrameRect(&r);
    // The outline of a 10 x 10 square is 4 x 10 - 4 = 36 pixels, as the corners belong to two
    // sides.
    EXPECT_EQ(drawingtest::CountSet32(port.get()), 36);
    EXPECT_EQ(Pixel32(port.get(), 9, 9), kBlack);
    EXPECT_EQ(Pixel32(port.get(), 5, 5), 0u);
    PenMode(kModePatXor);  // corners are inverted twice and keep their colour
    FrameRect(&r);
    int black = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) black += Pixel32(port.get(), x, y) == kBlack;
    EXPECT_EQ(black, 4);
    EXPECT_EQ(Pixel32(port.get(), 0, 0), kBlack);
  }
  {
    CurrentOffscreen port(12, 12);
    PenSize(2, 2);
    MoveTo(7, 7);
    Rect r{0, 0, 10, 10};
    FrameRect(&r);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 7);  // the pen is put back
    EXPECT_EQ(Pixel32(port.get(), 1, 5), kBlack);
    EXPECT_EQ(Pixel32(port.get(), 2, 5), 0u);
    Rect t = drawingtest::Touched32(port.get());
    // A 2 x 2 pen hangs right and down, so the right and bottom sides have to be drawn two pixels
    // in for the frame to stay within r.
    EXPECT_TRUE(EqualRect(&t, &r));  // inside the rectangle
    EraseRect(&r);
    EXPECT_EQ(Pixel32(port.get(), 1, 5), 0xFFFFFFFFu);  // white, opaque
  }
}

TEST(Raster, ClipRegionsAndBands) {
  CurrentOffscreen port(30, 30);
  // A clip of two separate rectangles.
  RgnHandle clip = NewRgn(), piece = NewRgn();
  SetRectRgn(clip, 0, 0, 10, 10);
  SetRectRgn(piece, 15, 15, 25, 25);
  UnionRgn(clip, piece, clip);
  CopyRgn(clip, port->clipRgn);
  // CopyRgn writes into the port's clip region without the port knowing, so the cached drawing
  // clip has to be marked stale by hand. ClipRect further down needs no such step.
  InvalidateDrawClip();
  SpanRecorder spans;
  Rect all{0, 0, 30, 30};
  PaintRect(&all);
  // Two separate squares of 10 x 10 are visible, 200 pixels in all, and they cannot be covered by
  // fewer than two spans.
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 200);
  EXPECT_GE(gSpans.size(), 2u);
  EXPECT_EQ(Pixel32(port.get(), 12, 12), 0u);
  EXPECT_EQ(Pixel32(port.get(), 24, 24), kBlack);
  // A change of clip takes effect on the next primitive.
  ClipRect(&all);
  Rect middle{10, 10, 15, 15};
  PaintRect(&middle);
  EXPECT_EQ(Pixel32(port.get(), 12, 12), kBlack);
  // Reading pixels goes through the clip.
  RGBColor c;
  EXPECT_EQ(GetCPixel(12, 12, &c), 0);
  EXPECT_EQ(c.red, 0);
  Rect small{0, 0, 5, 5};
  ClipRect(&small);
  // The pixel at (12, 12) is still black, but it now lies outside the 5 x 5 clip, so the call
  // reports -1 and gives white instead of the stored colour.
  EXPECT_EQ(GetCPixel(12, 12, &c), -1);
  EXPECT_EQ(c.red, 0xFFFF);
  DisposeRgn(clip);
  DisposeRgn(piece);
}

TEST(Raster, PartlyOutsideEmitsTheInside) {
  CurrentOffscreen port(20, 20);
  SpanRecorder spans;
  Rect r{-5, -5, 5, 40};
  PaintRect(&r);
  // The visible part is columns 0 to 19 and rows 0 to 4, sent as one span; its edges are
  // inclusive, hence 19 and 4.
  ASSERT_EQ(gSpans.size(), 1u);
  EXPECT_EQ(gSpans[0].left, 0);
  EXPECT_EQ(gSpans[0].right, 19);
  EXPECT_EQ(gSpans[0].bottom, 4);
  // Degenerate input draws nothing.
  gSpans.clear();
  Rect empty{5, 5, 5, 9};
  PaintRect(&empty);
  EXPECT_TRUE(gSpans.empty());
}

TEST(Raster, HighlightThenInvert) {
  CurrentOffscreen port(10, 10);
  Rect r{0, 0, 4, 4};
  EraseRect(&r);
  HiliteRect(&r);  // mode 138 on white with a white background: the highlight colour
  EXPECT_EQ(Pixel32(port.get(), 1, 1) & 0xFFFFFF, 0x00F080u);
  InvertRect(&r);  // the next invert is a plain xor
  // The highlight mode lasts for one drawing call. The second call flips the colour bits: 0x00F080
  // xor 0xFFFFFF is 0xFF0F7F.
  EXPECT_EQ(Pixel32(port.get(), 1, 1) & 0xFFFFFF, 0xFF0F7Fu);
}

TEST(Raster, FailedScratchSkipsTheDrawing) {
  CurrentOffscreen port(20, 20);
  RgnHandle clip = NewRgn(), piece = NewRgn();
  SetRectRgn(clip, 0, 0, 5, 5);
  SetRectRgn(piece, 10, 10, 15, 15);
  UnionRgn(clip, piece, port->clipRgn);
  InvalidateDrawClip();
  // The clip is brought up to date while memory is still available, so that the failure set below
  // hits the scratch list used by the painting and not this step.
  ValidateDrawClip();
  ReleaseRgnScratch();
  SetAllocationFailure(1, 2);  // the first scratch list, and its retry
  Rect all{0, 0, 20, 20};
  PaintRect(&all);
  // With no scratch list the two-part clip cannot be walked, and the call paints nothing rather
  // than painting unclipped. The retry below fills both 5 x 5 squares, 50 pixels.
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 0);
  PaintRect(&all);  // memory is back: the scratch is made and the clip walked
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 50);
  DisposeRgn(clip);
  DisposeRgn(piece);
}

}  // namespace

namespace {
TEST(Raster, BitmapBitSource) {
  const uint8_t bits[] = {0xA0, 0x01, 0x00, 0x02};  // two rows of two bytes
  // Rows are 2 bytes apart and x = 0 maps to bit 1, counted from the high bit of the first byte.
  // In row 0 bits 0, 2 and 15 are set: bit 0 falls before the start, the others appear at x = 1
  // and x = 14. A set bit reads as 0.
  SetBitmapBitSource(bits, 2, 1);
  std::string row0, row1;
  for (int16_t x = 0; x < 15; ++x) row0 += BitmapBitSource(x, 0) == 0 ? '#' : '.';
  // Row 1 has bit 14 set, which is x = 13 and so the second one read in this direction.
  for (int16_t x = 14; x >= 0; --x) row1 += BitmapBitSource(x, 1) == 0 ? '#' : '.';
  EXPECT_EQ(row0, ".#............#");
  EXPECT_EQ(row1, ".#.............");  // read backwards: x 14 down to 0
}
}  // namespace
