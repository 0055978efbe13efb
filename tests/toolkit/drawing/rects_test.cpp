/*
 * Checks rectangle and point arithmetic at its edges: clamping to the 16-bit range, half-open
 * containment, empty operands and packing. A second test moves a port and its origin and checks
 * that local and global coordinates still convert both ways.
 */
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"

namespace {

// Takes the edges in the field order top, left, bottom, right, whereas SetRect takes left, top,
// right, bottom.
bool Is(const Rect& r, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  return r.top == top && r.left == left && r.bottom == bottom && r.right == right;
}

TEST(Rects, ArithmeticAndClamping) {
  Rect r;
  SetRect(&r, 1, 2, 3, 4);
  EXPECT_TRUE(Is(r, 2, 1, 4, 3));
  // Edges clamp one by one, so a rectangle pushed against the limit shrinks: 0 to 10 moved by
  // 32760 becomes 32760 to 32767, 7 wide. The full plane stays as it is when moved.
  struct { Rect r; int16_t dh, dv; Rect want; } offsets[] = {
      {{0, 0, 10, 10}, 32760, 0, {0, 32760, 10, 32767}},
      {{0, 0, 10, 10}, -32767, -5, {-5, -32767, 5, -32757}},
      {{-32767, -32767, 32767, 32767}, 5, 5, {-32767, -32767, 32767, 32767}},
      {{1, 2, 3, 4}, 0, 0, {1, 2, 3, 4}},
  };
  for (auto& o : offsets) {
    Rect x = o.r;
    OffsetRect(&x, o.dh, o.dv);
    EXPECT_TRUE(EqualRect(&x, &o.want)) << o.dh;
  }
  Rect a{0, 0, 10, 10}, b{0, 10, 10, 20}, out{9, 9, 9, 9};
  EXPECT_FALSE(SectRect(&a, &b, &out));  // touching along an edge
  EXPECT_TRUE(Is(out, 0, 0, 0, 0));
  EXPECT_FALSE(SectRect(&a, &b, nullptr));
  Rect c{5, 5, 15, 15};
  EXPECT_TRUE(SectRect(&a, &c, &a));  // out may be an input
  EXPECT_TRUE(Is(a, 5, 5, 10, 10));
  Rect empty{5, 5, 5, 5}, unit{0, 0, 1, 1};
  // An empty operand adds nothing to a union wherever it lies, whether it is given first, as here,
  // or second, as below.
  UnionRect(&empty, &unit, &out);
  EXPECT_TRUE(Is(out, 0, 0, 1, 1));
  Rect far{-30000, -30000, -30000, -30000};
  UnionRect(&unit, &far, &out);
  EXPECT_TRUE(Is(out, 0, 0, 1, 1));
  Rect in{0, 0, 10, 10};
  InsetRect(&in, 6, 6);
  EXPECT_TRUE(Is(in, 6, 6, 4, 4));  // not reset to empty
  Rect box{0, 0, 10, 10};
  EXPECT_TRUE(PtInRect(Point{0, 0}, &box));
  EXPECT_FALSE(PtInRect(Point{10, 5}, &box));
  EXPECT_FALSE(PtInRect(Point{5, 10}, &box));
  // Two equal points give a 1 x 1 rectangle, as the pixel at the larger corner is included.
  Pt2Rect(Point{3, 4}, Point{3, 4}, &out);
  EXPECT_TRUE(Is(out, 3, 4, 4, 5));
  int32_t packed = static_cast<int32_t>(0xFFFF0005u);
  EXPECT_EQ(HiWord(packed), -1);
  EXPECT_EQ(static_cast<int16_t>(LoWord(packed)), 5);
  // Point lists v before h, but h goes into the high word: h = -1 gives 0xFFFF and v = 5 gives
  // 0x0005.
  EXPECT_EQ(PackPoint(Point{5, -1}), packed);
}

TEST(Rects, LocalAndGlobalThroughTheOrigin) {
  drawingtest::CurrentOffscreen port(300, 200);
  MovePortTo(40, 30);
  Point p{5, 7};
  LocalToGlobal(&p);
  // h is 7 + 40 and v is 5 + 30, the port's position added to the local point.
  EXPECT_EQ(p.h, 47);
  EXPECT_EQ(p.v, 35);
  GlobalToLocal(&p);
  EXPECT_EQ(p.h, 7);
  SetOrigin(100, 50);  // the same pixel keeps its global position
  EXPECT_TRUE(Is(port->portRect, 50, 100, 250, 400));
  Point q{50, 100};
  LocalToGlobal(&q);
  // Local (100, 50) is now the port's corner, so it maps to the port's position: 100 - 100 + 40 =
  // 40 and 50 - 50 + 30 = 30.
  EXPECT_EQ(q.h, 40);
  EXPECT_EQ(q.v, 30);
  Rect r{50, 100, 60, 110};
  LocalToGlobalRect(&r);
  EXPECT_TRUE(Is(r, 30, 40, 40, 50));
}

}  // namespace
