/*
 * Checks the conversions between float and 16-bit geometry, the turning of regions into float
 * rectangle lists, and the float pen. Where a fraction must go, the tests fix the direction of
 * rounding, which differs from one function to the next. The region and curve-point tests also fix
 * which storage is shared between calls.
 */
#include "toolkit/drawing/IxelFloatGeometry.h"

#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
using drawingtest::CurrentOffscreen;

TEST(FloatGeometry, RectFToRect16CoversTheRectInTheClassicRange) {
  struct Case {
    RectF in;
    // RectF lists left, top, right, bottom, unlike Rect. Left -1.5 becomes -1 as its fraction is
    // dropped, while right 10.02 goes up to 11. The limits are -32000 and 32000, and a rectangle
    // whose right lies left of its left edge stays that way round.
    Rect out;  // top, left, bottom, right
  } cases[] = {
      {{0.2f, 0.2f, 10.0f, 10.0f}, {0, 0, 10, 10}},
      {{0.5f, 0.5f, 10.02f, 10.02f}, {0, 0, 11, 11}},
      {{-40000, -40000, 40000, 40000}, {-32000, -32000, 32000, 32000}},
      {{-1.5f, 3, -40000, 31999.5f}, {3, -1, 32000, -32000}},
  };
  for (const Case& c : cases) {
    Rect r;
    RectFToRect16(&c.in, &r);
    EXPECT_TRUE(r.top == c.out.top && r.left == c.out.left && r.bottom == c.out.bottom && r.right == c.out.right)
        << c.in.left << " -> " << r.left << " " << r.top << " " << r.right << " " << r.bottom;
  }
}

TEST(FloatGeometry, ConversionsMapsAndRotations) {
  Point p;
  // Both results fit adding 0.5 and dropping the fraction: -1.7 gives -1.2, then -1.
  // RoundFloatToInt below differs for negatives, taking -2.5 to -3.
  PointFToPoint(PointF{-1.7f, 1.5f}, &p);
  EXPECT_EQ(p.h, -1);
  EXPECT_EQ(p.v, 2);
  RectF empty{5, 5, 5, 9}, r{1, 2, 3, 4}, u;
  UnionRectF(&empty, &r, &u);
  EXPECT_EQ(u.left, 1);
  EXPECT_EQ(u.bottom, 4);
  RectF flat{10, 0, 10, 10}, to{100, 100, 200, 300};
  float h = 10, v = 5;
  // The source has no width, so h cannot be scaled and lands on the target's left edge. v is
  // halfway down and maps to 100 + 200 / 2 = 200.
  MapPointFGuarded(&h, &v, &flat, &to);
  EXPECT_EQ(h, 100);
  EXPECT_EQ(v, 200);
  h = 10;
  v = 0;
  RotatePointF(&h, &v, 0, 0, 90);
  EXPECT_NEAR(h, 0, 1e-5);
  EXPECT_NEAR(v, -10, 1e-5);
  RectF whole{-30000, -31000, 30000, 40000};
  EXPECT_TRUE(IsWholePlaneRectF(&whole));
  EXPECT_EQ(RoundFloatToInt(2.5f), 3);
  EXPECT_EQ(RoundFloatToInt(-2.5f), -3);
  EXPECT_EQ(RoundFloatToInt(2.4999f), 2);
}

TEST(FloatGeometry, RegionToRectFListGivesTheBoxThenTheBands) {
  drawingtest::StartGraphics();
  RgnHandle a = NewRgn(), b = NewRgn();
  SetRectRgn(a, 0, 0, 10, 10);
  Handle shared = RegionToRectFList(a, nullptr, nullptr);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(RegionToRectFList(a, nullptr, nullptr), shared);
  DisposeRectFList(shared);  // the shared list stays
  SetRectRgn(b, 20, 5, 30, 15);
  UnionRgn(a, b, a);
  // The map doubles both axes. The union's box, 0, 0 to 30, 15, becomes 60 x 30, and the
  // right-hand part of the middle band starts at 20 * 2 = 40. An entry is four floats, 16 bytes.
  RectF from{0, 0, 10, 10}, to{0, 0, 20, 20};
  Handle list = RegionToRectFList(a, &from, &to);
  ASSERT_NE(list, nullptr);
  const RectF* rects = reinterpret_cast<const RectF*>(*list);
  int n = IxelGetHandleSize(list) / 16;
  ASSERT_EQ(n, 5);  // the box, then bands 0-5 (one), 5-10 (two), 10-15 (one)
  EXPECT_EQ(rects[0].right, 60);
  EXPECT_EQ(rects[0].bottom, 30);
  EXPECT_EQ(rects[1].left, 0);
  EXPECT_EQ(rects[1].bottom, 10);
  EXPECT_EQ(rects[3].left, 40);
  EXPECT_EQ(rects[4].top, 20);
  DisposeRectFList(list);
  DisposeRgn(a);
  DisposeRgn(b);
}

TEST(FloatPen, SizesLocationsAndTheScratchPath) {
  CurrentOffscreen port(20, 20, 32, 1, false);
  struct Case {
    float w, h, fw, fh;
    int16_t iw, ih;
  } cases[] = {{0.3f, 0, 0.3f, 0, 1, 0}, {-2, 5.5f, 0, 5.5f, 0, 6}, {2.5f, 1, 2.5f, 1, 3, 1}};
  // The float size keeps its fraction but a negative becomes 0. The whole-number size beside it
  // goes up, so a pen of 0.3 is still 1 wide there.
  for (const Case& c : cases) {
    IxelPenSizeF(c.w, c.h);
    EXPECT_EQ(port->penSizeF[0], c.fw);
    EXPECT_EQ(port->penSizeF[1], c.fh);
    EXPECT_EQ(port->pnSize.h, c.iw);
    EXPECT_EQ(port->pnSize.v, c.ih);
  }
  IxelMoveToF(2.5f, -2.5f);
  EXPECT_EQ(port->pnLoc.h, 3);
  EXPECT_EQ(port->pnLoc.v, -3);
  EXPECT_EQ(port->penLocF[0], 2.5f);
  IxelPenNormalF(true);
  EXPECT_EQ(port->lineCap, CAP_QD);
  EXPECT_EQ(port->backAlpha, 255);
  EXPECT_EQ(port->backColor.red, 65535);

  CurvePointF* eight = EnsureCurvePoints(8);
  ASSERT_NE(eight, nullptr);
  // A smaller request gets the same storage back, so a second call reuses the points of the first.
  // The count follows the last request, not the room available.
  EXPECT_EQ(EnsureCurvePoints(3), eight);
  EXPECT_EQ(GetCurvePointCount(), 3);
}

}  // namespace
