/*
 * Tests regions from their stored form upward: the 10-byte rectangular record, the scan lines of
 * other shapes, the set operations, point and rectangle tests, and the interval lists underneath.
 * A region's scan data holds changes, not full rows: every line names a y and the x positions
 * where inside and outside swap from there down. Expected results are given word for word for
 * small shapes, and random shapes are compared with a pixel reference. The combining code keeps
 * scratch lists between calls, which the failure test releases on purpose. Regions are owned by
 * the tests and disposed of by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/RegionInternal.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The arguments follow Rect, top, left, bottom, right, and not the left, top, right, bottom of
// SetRectRgn. The caller disposes of the result.
RgnHandle RectR(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  RgnHandle r = NewRgn();
  Rect rect{top, left, bottom, right};
  RectRgn(r, &rect);
  return r;
}

// The scan data as words, up to and including the final end mark.
std::vector<int16_t> Scan(RgnHandle rgn) {
  // rgnSize counts the whole record in bytes: 10 for the size word and the box, then 2 for each
  // scan word. A size of 44 gives 17 words, and a rectangular region gives none, which is why
  // callers that compare scans compare the boxes as well.
  std::vector<int16_t> words((static_cast<size_t>((*rgn)->rgnSize) - 10) / 2);
  std::memcpy(words.data(), RgnScanData(rgn), words.size() * 2);
  return words;
}

bool SameRect(const Rect& a, const Rect& b) { return EqualRect(&a, &b); }

TEST(Regions, NewAndRectangularForms) {
  RgnHandle r = NewRgn();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ((*r)->rgnSize, 10);
  EXPECT_TRUE(SameRect((*r)->rgnBBox, Rect{0, 0, 0, 0}));
  EXPECT_TRUE(RgnIsEmpty(r));

  Rect inverted{0, 10, 10, 0};  // left > right: kept as given, empty
  RectRgn(r, &inverted);
  EXPECT_TRUE(SameRect((*r)->rgnBBox, inverted));
  EXPECT_TRUE(RgnIsEmpty(r));
  EXPECT_FALSE(PtInRgn(Point{5, 5}, r));
  DisposeRgn(r);
  DisposeRgn(nullptr);
}

TEST(Regions, UnionOfOverlappingRectanglesGivesItsScanLines) {
  RgnHandle a = RectR(0, 0, 10, 10), b = RectR(5, 5, 15, 15), u = NewRgn();
  UnionRgn(a, b, u);
  // Four lines of 4 words and the final end mark are 17 words, so 10 + 34 = 44 bytes.
  EXPECT_EQ((*u)->rgnSize, 44);
  EXPECT_TRUE(SameRect((*u)->rgnBBox, Rect{0, 0, 15, 15}));
  // Each line is a y, the points that swap, and an end mark. Row 0 opens 0 to 10; at 5 the points
  // 10 and 15 stretch it to 0 to 15; at 10 the points 0 and 5 cut it to 5 to 15; at 15 the points
  // 5 and 15 close it.
  const std::vector<int16_t> want = {0, 0, 10, kScanEnd, 5, 10, 15, kScanEnd, 10, 0, 5, kScanEnd,
                                     15, 5, 15, kScanEnd, kScanEnd};
  EXPECT_EQ(Scan(u), want);
  struct { int16_t v, h; bool in; } points[] = {
      {0, 0, true}, {9, 9, true}, {12, 12, true}, {14, 14, true}, {12, 2, false},
      {2, 12, false}, {15, 10, false}, {10, 4, false}, {10, 5, true}};
  for (auto& p : points) EXPECT_EQ(PtInRgn(Point{p.v, p.h}, u), p.in) << p.v << "," << p.h;
  DisposeRgn(a);
  DisposeRgn(b);
  DisposeRgn(u);
}

TEST(Regions, SetOperationsOnRectangles) {
  // A size of 10 shows that the result was folded back to the rectangular form, even when the
  // operation worked on scan lines. Two squares apart keep four lines and so 44 bytes. Empty
  // results must have a zero box. The last case shows a combined box stopping at 32766, one short
  // of its operands.
  struct Case {
    const char* name;
    void (*op)(RgnHandle, RgnHandle, RgnHandle);
    Rect a, b;
    Rect bbox;
    int16_t size;
  } cases[] = {
      {"adjacent union", UnionRgn, {0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 10, 20}, 10},
      {"union stacked", UnionRgn, {0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 20, 10}, 10},
      {"xor with itself", XorRgn, {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 0, 0}, 10},
      {"diff with itself", DiffRgn, {3, 3, 8, 9}, {3, 3, 8, 9}, {0, 0, 0, 0}, 10},
      {"sect disjoint", SectRgn, {0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, 10},
      {"sect overlap", SectRgn, {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, 10},
      {"diff leaves a band", DiffRgn, {0, 0, 10, 10}, {0, 5, 10, 10}, {0, 0, 10, 5}, 10},
      {"xor disjoint", XorRgn, {0, 0, 5, 5}, {10, 10, 15, 15}, {0, 0, 15, 15}, 44},
      {"reaching 32767", UnionRgn, {0, 0, 10, 32767}, {0, 0, 10, 32767}, {0, 0, 10, 32766}, 10},
  };
  for (const Case& c : cases) {
    RgnHandle a = RectR(c.a.top, c.a.left, c.a.bottom, c.a.right);
    RgnHandle b = RectR(c.b.top, c.b.left, c.b.bottom, c.b.right);
    RgnHandle d = NewRgn();
    c.op(a, b, d);
    EXPECT_EQ((*d)->rgnSize, c.size) << c.name;
    EXPECT_TRUE(SameRect((*d)->rgnBBox, c.bbox)) << c.name;
    DisposeRgn(a);
    DisposeRgn(b);
    DisposeRgn(d);
  }
}

TEST(Regions, DestinationMayBeAnOperand) {
  RgnHandle a = RectR(0, 0, 10, 10), b = RectR(5, 5, 15, 15);
  // The result is written over an operand, so it must be complete before the record is replaced.
  UnionRgn(a, b, a);
  EXPECT_EQ((*a)->rgnSize, 44);
  DiffRgn(a, a, a);
  EXPECT_EQ((*a)->rgnSize, 10);
  EXPECT_TRUE(SameRect((*a)->rgnBBox, Rect{0, 0, 0, 0}));
  SectRgn(nullptr, b, b);  // a null operand gives the empty region
  EXPECT_TRUE(RgnIsEmpty(b));
  DisposeRgn(a);
  DisposeRgn(b);
}

TEST(Regions, OffsetMovesScanDataAndSaturatesTheBox) {
  RgnHandle a = RectR(0, 0, 10, 10), b = RectR(5, 5, 15, 15), u = NewRgn();
  UnionRgn(a, b, u);
  // Keeps the whole record, header and scan data, so that a move by zero can be shown to change no
  // byte.
  std::vector<char> before(static_cast<size_t>((*u)->rgnSize));
  std::memcpy(before.data(), *u, before.size());
  OffsetRgn(u, 0, 0);
  EXPECT_EQ(std::memcmp(before.data(), *u, before.size()), 0);
  OffsetRgn(u, 100, 50);
  // The second argument is horizontal: 100 is added to left and right, 50 to top and bottom.
  EXPECT_TRUE(SameRect((*u)->rgnBBox, Rect{50, 100, 65, 115}));
  EXPECT_TRUE(PtInRgn(Point{50, 100}, u));
  EXPECT_FALSE(PtInRgn(Point{62, 102}, u));
  RgnHandle plane = NewRgn();
  SetRectRgn(plane, -32767, -32767, 32767, 32767);
  OffsetRgn(plane, 5, 5);
  EXPECT_TRUE(SameRect((*plane)->rgnBBox, Rect{-32767, -32767, 32767, 32767}));
  OffsetRgn(a, 32760, 0);
  // 10 + 32760 is 32770, past the 16-bit limit, so the edge stops at 32767 instead of wrapping to
  // a negative value.
  EXPECT_EQ((*a)->rgnBBox.right, 32767);
  // Scan coordinates stop at 32766: none becomes the end mark.
  OffsetRgn(u, 32700, 0);
  std::vector<int16_t> moved = Scan(u);
  // The number of words stays the same, as points are clamped but not removed. Every x lands on
  // 32766, so the intervals have no width left and the point test below finds nothing.
  EXPECT_EQ(moved.size(), 17u);
  EXPECT_EQ(moved[1], 32766);
  EXPECT_FALSE(PtInRgn(Point{60, 32766}, u));
  for (RgnHandle r : {a, b, u, plane}) DisposeRgn(r);
}

TEST(Regions, RectangleTests) {
  RgnHandle a = RectR(0, 0, 10, 10), b = RectR(5, 5, 15, 15), u = NewRgn();
  UnionRgn(a, b, u);
  // `meets` needs one shared pixel, `inside` needs the whole rectangle. The box 0, 0, 15, 15 meets
  // the region but is not inside it, because two of its corners are missing. In rows 11 to 13 the
  // region covers columns 5 to 14, so a rectangle over columns 4 and 5 meets it through column 5
  // alone.
  struct { Rect r; bool meets, inside; } cases[] = {
      {{0, 0, 10, 10}, true, true},     {{2, 2, 4, 4}, true, true},
      {{0, 10, 5, 15}, false, false},   // touches only along the edge x = 10
      {{0, 0, 15, 15}, true, false},    {{11, 0, 14, 5}, false, false},
      {{11, 4, 14, 6}, true, false},    {{6, 6, 14, 14}, true, true},
  };
  for (auto& c : cases) {
    EXPECT_EQ(RectInRgn(&c.r, u), c.meets) << c.r.top << " " << c.r.left;
    EXPECT_EQ(RectInsideRgn(&c.r, u), c.inside) << c.r.top << " " << c.r.left;
  }
  Rect r{20, 20, 30, 30};
  EXPECT_FALSE(RectInRgn(&r, a));
  Rect edge{0, 10, 10, 20};
  EXPECT_FALSE(RectInRgn(&edge, a));
  EXPECT_TRUE(PtInRgn(Point{0, 0}, a));
  EXPECT_FALSE(PtInRgn(Point{10, 5}, a));  // half-open: the bottom and right edges are out
  EXPECT_FALSE(PtInRgn(Point{5, 10}, a));
  for (RgnHandle x : {a, b, u}) DisposeRgn(x);
}

TEST(Regions, PointInARowOfManyIntervals) {
  // 130 separate squares on one row: every interval of the row counts.
  RgnHandle u = NewRgn(), piece = NewRgn();
  // Each square is 2 wide with a gap of 2, so square i covers columns 4i and 4i + 1. The finished
  // row has 260 points, more than a byte could count.
  for (int16_t i = 0; i < 130; ++i) {
    SetRectRgn(piece, static_cast<int16_t>(i * 4), 0, static_cast<int16_t>(i * 4 + 2), 3);
    UnionRgn(u, piece, u);
  }
  // 127 * 4 = 508 is the first column of the 128th square. The last square covers 516 and 517, so
  // 518 below is already outside.
  EXPECT_TRUE(PtInRgn(Point{1, 127 * 4}, u));  // inside the 128th interval
  EXPECT_TRUE(PtInRgn(Point{1, 129 * 4 + 1}, u));
  EXPECT_FALSE(PtInRgn(Point{1, 129 * 4 + 2}, u));
  DisposeRgn(u);
  DisposeRgn(piece);
}

// A region of the pixels of an 8-bit port whose rows `from` on hold stripes of
// every other pixel starting at `phase`.
RgnHandle Stripes(int16_t rows, int16_t from, int phase) {
  // A row of 4100 pixels holds 2050 stripes and so 4100 swap points. Graphics must be started
  // before this is called. The region does not depend on the port, which is disposed of here, and
  // the caller owns the region.
  PortRecord* port = NewOffscreenPort(4100, rows, 8, 1);
  auto* px = reinterpret_cast<uint8_t*>(GetPortPixels(port));
  for (int y = from; y < rows; ++y)
    for (int x = phase; x < 4100; x += 2) px[y * port->rowBytes + x] = 1;
  RgnHandle r = BitMapToRegion(port);
  DisposePort(port);
  return r;
}

TEST(Regions, ResultsPastTheRecordLimitLeaveTheDestination) {
  drawingtest::StartGraphics();
  RgnHandle a = Stripes(2, 0, 0), b = Stripes(3, 1, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Equal neighbouring rows share a line, so there are just two, at rows 0 and 2. Each takes 4102
  // words with its y and end mark, which makes 2 * 8204 + 2 + 10 = 16420 bytes.
  EXPECT_LT((*a)->rgnSize, 17000);
  RgnHandle d = RectR(1, 1, 2, 2);
  UnionRgn(a, b, d);  // four lines of 4100 points: more than 32767 bytes
  // The rows of a and b interleave to give lines at 0, 1, 2 and 3: 4 * 8204 + 2 + 10 = 32828
  // bytes. rgnSize is a signed 16-bit field, so the operation gives up and d keeps its old
  // rectangle.
  EXPECT_EQ((*d)->rgnSize, 10);
  EXPECT_TRUE(SameRect((*d)->rgnBBox, Rect{1, 1, 2, 2}));
  DiffRgn(a, b, d);  // a itself: fits
  EXPECT_GT((*d)->rgnSize, 10);
  EXPECT_TRUE(PtInRgn(Point{1, 0}, d));
  EXPECT_FALSE(PtInRgn(Point{1, 1}, d));
  EXPECT_FALSE(PtInRgn(Point{2, 0}, d));
  for (RgnHandle x : {a, b, d}) DisposeRgn(x);
}

TEST(Regions, FailedAllocationsCombineNothing) {
  RgnHandle a = RectR(0, 0, 10, 10), b = RectR(5, 5, 15, 15), d = RectR(1, 1, 2, 2);
  ReleaseRgnScratch();
  // The scratch lists are made ahead of the failure, so the next allocation to fail is the
  // combination's own work block. The second half leaves this step out, and the failure hits the
  // scratch lists instead.
  ASSERT_TRUE(InitRgnScratch());
  SetAllocationFailure(1, 2);  // the work block of the combination (made on first use), and its retry
  UnionRgn(a, b, d);
  // A failed operation must leave the destination as it was, neither emptied nor half written.
  EXPECT_TRUE(SameRect((*d)->rgnBBox, Rect{1, 1, 2, 2}));
  ReleaseRgnScratch();
  SetAllocationFailure(1, 2);  // the first scratch list
  UnionRgn(a, b, d);
  EXPECT_TRUE(SameRect((*d)->rgnBBox, Rect{1, 1, 2, 2}));
  EXPECT_FALSE(PtInRgn(Point{0, 0}, d));
  UnionRgn(a, b, d);  // the scratch lists are made on the next use
  EXPECT_EQ((*d)->rgnSize, 44);
  for (RgnHandle x : {a, b, d}) DisposeRgn(x);
}

// Random regions of overlapping and crossing rectangles against the region's own pixels:
// intersections with rectangles (narrow, wide, past the region, empty) and with regions,
// and the other operations, each equal to a pixel-by-pixel reference.
TEST(Regions, CombinationsMatchAPixelReference) {
  drawingtest::StartGraphics();
  constexpr int kSide = 48;
  // The fixed seed gives the same regions on each run, so a reported round and pixel can be
  // reproduced.
  uint32_t seed = 12345u;
  auto next = [&seed](int n) {
    // The unsigned arithmetic wraps by definition. The low 8 bits are dropped because in a
    // generator of this type they repeat after short periods. The result lies in 0 to n - 1.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int16_t>((seed >> 8) % static_cast<uint32_t>(n));
  };
  // Every third piece is combined by xor, which cuts holes where it overlaps and yields shapes
  // that a union alone would not. The caller disposes of the result.
  auto randomRgn = [&](int pieces) {
    RgnHandle r = NewRgn(), piece = NewRgn();
    for (int i = 0; i < pieces; ++i) {
      int16_t t = next(kSide), l = next(kSide);
      // Sides are 1 to 16 long, so no piece is empty, and the furthest edge is 47 + 16 = 63,
      // within the rows and columns that `pixels` samples.
      Rect box{t, l, static_cast<int16_t>(t + 1 + next(16)), static_cast<int16_t>(l + 1 + next(16))};
      RectRgn(piece, &box);
      if (i % 3 == 2) XorRgn(r, piece, r);
      else UnionRgn(r, piece, r);
    }
    DisposeRgn(piece);
    return r;
  };
  // Row by row through the region's own lines.
  std::vector<int16_t> row(kScanListWords);
  auto pixels = [&](RgnHandle r) {
    std::vector<bool> p;
    // A rectangular region has no scan data to walk, so its lines are built here: two lines of 4
    // words and the final end mark make 9.
    int16_t image[9];
    const int16_t* line = RgnIsRect(r) ? (RectScanImage((*r)->rgnBBox, image), image) : RgnScanData(r);
    row[0] = kScanEnd;
    for (int16_t y = -4; y < kSide + 20; ++y) {
      // Applies the lines down to row y to the running intervals and returns where to go on, so
      // rows have to be visited from top to bottom. Starting at -4 also takes in a rectangle whose
      // top is -5.
      line = AdvanceRegionLines(row.data(), y, line);
      // Asks for the one-pixel interval from x to x + 1, so each entry of the result stands for
      // one pixel.
      for (int16_t x = -4; x < kSide + 20; ++x) p.push_back(IntervalListCovers(x, static_cast<int16_t>(x + 1), row.data()));
    }
    return p;
  };
  const Rect rects[] = {{10, 10, 20, 14}, {-5, -5, 80, 80}, {0, 20, 70, 21}, {30, -300, 34, 5000},
                        {5, 40, 60, 90}, {60, 60, 70, 70}, {12, 12, 12, 30}, {2, 3, 9, 47}};
  RgnHandle rect = NewRgn(), d = NewRgn();
  for (int round = 0; round < 8; ++round) {
    // Shapes grow with the rounds: a has 4 to 25 pieces and b 3 to 10.
    RgnHandle a = randomRgn(4 + round * 3), b = randomRgn(3 + round);
    const std::vector<bool> pa = pixels(a), pb = pixels(b);
    // Runs the four operations in both operand orders. The order matters for the difference, and
    // for the others it exercises both sides of any special handling of rectangles. d is reused
    // throughout, so each result must fully replace the one before.
    auto check = [&](RgnHandle other, const std::vector<bool>& po) {
      struct { void (*op)(RgnHandle, RgnHandle, RgnHandle); int kind; } ops[] = {
          {SectRgn, 0}, {UnionRgn, 1}, {DiffRgn, 2}, {XorRgn, 3}};
      for (auto& o : ops) {
        for (int swap = 0; swap < 2; ++swap) {
          if (swap) o.op(other, a, d);
          else o.op(a, other, d);
          std::vector<bool> got = pixels(d);
          for (size_t i = 0; i < got.size(); ++i) {
            // x is the first operand's pixel and y the second's, following the swap above.
            bool x = swap ? po[i] : pa[i], y = swap ? pa[i] : po[i];
            bool want = o.kind == 0 ? x && y : o.kind == 1 ? x || y : o.kind == 2 ? x && !y : x != y;
            ASSERT_EQ(got[i], want) << "round " << round << " op " << o.kind << " swap " << swap
                                    << " pixel " << i;
          }
        }
      }
    };
    check(b, pb);
    for (const Rect& r : rects) {
      RectRgn(rect, &r);
      check(rect, pixels(rect));
      // The same intersection worked out without the rectangle's shortcut: a - (a - r).
      RgnHandle cut = NewRgn(), plain = NewRgn();
      SectRgn(a, rect, cut);
      DiffRgn(a, rect, plain);
      // The first difference leaves the part of a outside the rectangle, and taking that away from
      // a leaves the part inside. Here plain is both operand and destination.
      DiffRgn(a, plain, plain);
      EXPECT_EQ(Scan(cut), Scan(plain)) << "round " << round;
      // Needed beside the scan comparison: two rectangular results both have an empty scan,
      // whatever their boxes are.
      EXPECT_TRUE(SameRect((*cut)->rgnBBox, (*plain)->rgnBBox));
      DisposeRgn(cut);
      DisposeRgn(plain);
      // The union with the rectangle (folded over its rows only) is the general
      // combiner's record word for word, whichever side the rectangle is on.
      RgnHandle general = NewRgn();
      const Rect &x = (*a)->rgnBBox, &y = (*rect)->rgnBBox;
      if (!EmptyRect(&y)) {
        // The combiner is given the range of rows to work over, so the smaller top and the larger
        // bottom of the two boxes are passed to cover both operands.
        ASSERT_TRUE(RegionOp(a, rect, general, x.top < y.top ? x.top : y.top,
                             x.bottom > y.bottom ? x.bottom : y.bottom, UnionScanLists));
        for (int way = 0; way < 3; ++way) {
          if (way == 2) {  // in place, as a region grows one rectangle at a time
            // Works on a copy, because a is still needed for the rectangles that follow.
            CopyRgn(a, d);
            UnionRgn(d, rect, d);
          } else if (way == 1) {
            UnionRgn(rect, a, d);
          } else {
            UnionRgn(a, rect, d);
          }
          EXPECT_EQ((*d)->rgnSize, (*general)->rgnSize) << "round " << round;
          EXPECT_EQ(Scan(d), Scan(general)) << "round " << round;
          EXPECT_TRUE(SameRect((*d)->rgnBBox, (*general)->rgnBBox)) << "round " << round;
        }
      }
      DisposeRgn(general);
    }
    DisposeRgn(a);
    DisposeRgn(b);
  }
  DisposeRgn(rect);
  DisposeRgn(d);
}

TEST(Regions, IntervalLists) {
  // The lists read as pairs: a covers 0 to 10 and 20 to 30, b covers 5 to 20 and 30 to 40.
  // Together they leave no gap, so the union is the single interval 0 to 40, and they share just 5
  // to 10.
  const int16_t a[] = {0, 10, 20, 30, kScanEnd}, b[] = {5, 20, 30, 40, kScanEnd};
  int16_t out[16];
  struct { void (*op)(const int16_t*, const int16_t*, int16_t*); std::vector<int16_t> want; } ops[] = {
      {UnionScanLists, {0, 40, kScanEnd}},
      {SectScanLists, {5, 10, kScanEnd}},
      {DiffScanLists, {0, 5, 20, 30, kScanEnd}},
  };
  for (auto& o : ops) {
    o.op(a, b, out);
    EXPECT_EQ(std::vector<int16_t>(out, out + o.want.size()), o.want);
  }
  const int16_t line[] = {0, 5, 10, kScanEnd, 99};
  // Points found in both lists cancel: 0, 5, 10 against 0, 10, 20, 30 leaves 5, 20, 30. The result
  // points just past the end mark, where the next line of a region would start; the 99 is there to
  // be left unread.
  EXPECT_EQ(XorScanPoints(line, a, out), line + 4);
  EXPECT_EQ(std::vector<int16_t>(out, out + 5), (std::vector<int16_t>{5, 20, 30, kScanEnd, out[4]}));
  int16_t touching[] = {0, 5, 5, 9, 12, 32766, 32766, 32766, kScanEnd};
  // 0 to 5 and 5 to 9 join into 0 to 9, which shortens the list by two words. Intervals meeting at
  // 32766, where clamped points pile up, are left apart.
  MergeTouchingIntervals(touching);
  EXPECT_EQ(std::vector<int16_t>(touching, touching + 7),
            (std::vector<int16_t>{0, 9, 12, 32766, 32766, 32766, kScanEnd}));
  // Four points and the end mark, 5 words of 2 bytes.
  EXPECT_EQ(ScanListBytes(a), 10);
  EXPECT_TRUE(IntervalListCovers(21, 30, a));
  // Covering needs one interval to hold the whole span; 5 to 21 crosses the gap between 10 and 20.
  EXPECT_FALSE(IntervalListCovers(5, 21, a));
  EXPECT_FALSE(IntervalListTouches(10, 20, a));  // an interval ending at the left does not count
  EXPECT_TRUE(IntervalListTouches(9, 20, a));
}

TEST(Regions, BitMapToRegion) {
  drawingtest::StartGraphics();
  PortRecord* port = NewOffscreenPort(8, 4, 8, 1);
  ASSERT_NE(port, nullptr);
  RgnHandle blank = BitMapToRegion(port);
  ASSERT_NE(blank, nullptr);
  // A bitmap with no set pixel yields one line without points and the final end mark, not the
  // 10-byte empty form. That is why RgnIsEmpty is false although no point is inside.
  EXPECT_EQ(Scan(blank), (std::vector<int16_t>{0, kScanEnd, kScanEnd}));
  EXPECT_FALSE(RgnIsEmpty(blank));  // the bounding box is the port's bounds
  EXPECT_FALSE(PtInRgn(Point{1, 1}, blank));
  // Any non-zero byte counts as a set pixel; 7 works here just as 1 does in the striped bitmaps.
  std::memset(GetPortPixels(port), 7, static_cast<size_t>(port->rowBytes) * 4);
  RgnHandle full = BitMapToRegion(port);
  // The line without points stays in front, followed by a second line at row 0 that opens columns
  // 0 to 8 and one at row 4, below the last row, that closes them.
  EXPECT_EQ(Scan(full), (std::vector<int16_t>{0, 0, 8, kScanEnd, 4, 0, 8, kScanEnd, kScanEnd}));
  EXPECT_TRUE(PtInRgn(Point{3, 7}, full));
  DisposeRgn(blank);
  DisposeRgn(full);
  DisposePort(port);

  // Stripes on every other row: each line has 2000 points, the region passes 32767 bytes.
  PortRecord* big = NewOffscreenPort(2000, 20, 8, 1);
  auto* px = reinterpret_cast<uint8_t*>(GetPortPixels(big));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 2000; ++x) px[y * big->rowBytes + x] = (y % 2 == 0 && x % 2 == 0) ? 1 : 0;
  // The rows alternate between striped and blank, so each of the 20 rows needs a line of its own,
  // about 4000 bytes apiece and some 80,000 in total. With no destination to leave alone, the
  // failure is reported as a null handle.
  EXPECT_EQ(BitMapToRegion(big), nullptr);
  DisposePort(big);
}

TEST(Regions, RecordingSinkTogglesRows) {
  drawingtest::CurrentOffscreen port(20, 20);
  RgnHandle rec = NewRgn();
  // Attaching the region to the port by hand turns recording on without OpenRgn, so the sink can
  // be fed single runs.
  port->rgnSave = reinterpret_cast<Handle>(rec);
  // The x ends are inclusive: 2 to 5 covers four columns, which gives the box a right edge of 6.
  // The runs at rows 3 and 8 become the top and the exclusive bottom.
  AddRegionRun(2, 3, 5, 3);   // top edge of a box
  AddRegionRun(2, 4, 5, 6);   // same span on the next rows: only the first counts... skipped
  AddRegionRun(2, 8, 5, 8);   // bottom edge
  // Detached before the region is tidied and disposed of, so the port is not left holding a handle
  // to a freed region when it goes out of scope.
  port->rgnSave = nullptr;
  // The recorded rows become an ordinary region in this step; two matching edges fold into the
  // plain rectangular form of 10 bytes.
  NormaliseRegion(rec);
  EXPECT_EQ((*rec)->rgnSize, 10);
  EXPECT_TRUE(SameRect((*rec)->rgnBBox, Rect{3, 2, 8, 6}));
  DisposeRgn(rec);
}

}  // namespace
