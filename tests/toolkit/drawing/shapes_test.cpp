#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {
using drawingtest::CurrentOffscreen;
using drawingtest::Pixel32;

bool Set(const PortRecord* p, int x, int y) { return Pixel32(p, x, y) != 0; }

// The shape is symmetric about the centre of its rectangle, inside it, and every
// row between its first and last holds pixels.
void ExpectSymmetricInside(const PortRecord* p, const Rect& r) {
  Rect t = drawingtest::Touched32(p);
  EXPECT_TRUE(EqualRect(&t, &r)) << t.top << " " << t.left << " " << t.bottom << " " << t.right;
  for (int y = r.top; y < r.bottom; ++y) {
    bool any = false;
    for (int x = r.left; x < r.right; ++x) {
      EXPECT_EQ(Set(p, x, y), Set(p, r.left + r.right - 1 - x, y)) << x << "," << y;
      EXPECT_EQ(Set(p, x, y), Set(p, x, r.top + r.bottom - 1 - y)) << x << "," << y;
      any |= Set(p, x, y);
    }
    EXPECT_TRUE(any) << y;
  }
}

TEST(Shapes, OvalsAndRoundRects) {
  Rect rects[] = {{0, 0, 10, 10}, {2, 3, 13, 20}, {0, 0, 7, 30}};
  for (const Rect& r : rects) {
    {
      CurrentOffscreen port(32, 20);
      PaintOval(&r);
      ExpectSymmetricInside(port.get(), r);
      EXPECT_TRUE(Set(port.get(), (r.left + r.right) / 2, (r.top + r.bottom) / 2));
      EXPECT_FALSE(Set(port.get(), r.left, r.top));
    }
    {
      CurrentOffscreen port(32, 20);
      FrameOval(&r);
      ExpectSymmetricInside(port.get(), r);
      EXPECT_FALSE(Set(port.get(), (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    {
      CurrentOffscreen port(32, 20);
      PaintRoundRect(&r, 8, 8);
      ExpectSymmetricInside(port.get(), r);
      EXPECT_FALSE(Set(port.get(), r.left, r.top));
      EXPECT_TRUE(Set(port.get(), r.left, (r.top + r.bottom) / 2));
    }
    {
      CurrentOffscreen port(32, 20);
      FrameRoundRect(&r, 20, 12);
      ExpectSymmetricInside(port.get(), r);
    }
  }
  CurrentOffscreen port(10, 10);
  Rect dot{4, 4, 5, 5}, thin{4, 4, 4, 8};
  PaintOval(&dot);
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 1);
  PaintOval(&thin);
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 1);
  Rect big{0, 0, 10, 10};
  InvertOval(&big);
  InvertOval(&big);  // each pixel is inverted once per call
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 1);
}

TEST(Shapes, PolygonCollection) {
  CurrentOffscreen port(40, 40);
  PolyHandle poly = OpenPoly();
  MoveTo(10, 10);
  LineTo(20, 10);
  LineTo(20, 30);
  ClosePoly();
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 0);  // lines are collected, not drawn
  ASSERT_EQ(CountPolyPoints(poly), 3);
  Point want[] = {{10, 10}, {10, 20}, {30, 20}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ((*poly)->polyPoints[i].v, want[i].v);
    EXPECT_EQ((*poly)->polyPoints[i].h, want[i].h);
  }
  Rect box{10, 10, 31, 21};
  EXPECT_TRUE(EqualRect(&(*poly)->polyBBox, &box));
  FramePolygon(poly);  // closed back to the first point
  EXPECT_TRUE(Set(port.get(), 15, 10));
  EXPECT_TRUE(Set(port.get(), 20, 25));
  EXPECT_TRUE(Set(port.get(), 15, 20));
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(pen.h, 20);  // the pen stays where the lines left it before
  OffsetPolygon(poly, 10, 0);
  EXPECT_EQ((*poly)->polyPoints[0].h, 20);
  EXPECT_EQ((*poly)->polyBBox.right, 31);
  (*poly)->polyPoints[0].h = 32760;
  OffsetPolygon(poly, 10, 0);
  EXPECT_EQ((*poly)->polyPoints[0].h, -32766);  // points wrap
  KillPoly(poly);

  PolyHandle none = OpenPoly();
  ClosePoly();
  EXPECT_EQ((*none)->polySize, 10);
  Rect nothing{32000, 32000, -32000, -32000};
  EXPECT_TRUE(EqualRect(&(*none)->polyBBox, &nothing));
  KillPoly(none);
  Rect r{0, 0, 5, 5};
  PaintRect(&r);  // the pen is visible again after the collection
  EXPECT_TRUE(Set(port.get(), 2, 2));
}

TEST(Shapes, FloatPortsDrawThroughTheFloatShapesAndRecordOnlyUnderTheTrace) {
  CurrentOffscreen port(20, 20, 32, 1, false);
  IxelDrawLogClear();
  Rect r{1, 2, 3, 4};
  PaintRect(&r);
  EXPECT_EQ(std::string(IxelDrawLogText()), "");
  Rect t = drawingtest::Touched32(port.get());
  EXPECT_TRUE(EqualRect(&t, &r));
  SetDrawLogTrace(true);
  Rect o{5, 5, 15, 15};
  FrameOval(&o);
  SetDrawLogTrace(false);
  // One line for the call, none for the calls the float shapes make on its behalf.
  EXPECT_EQ(std::string(IxelDrawLogText()), "FrameOval 5 5 15 15\n");
  EXPECT_TRUE(Set(port.get(), 10, 5));     // on the outline
  EXPECT_FALSE(Set(port.get(), 10, 10));   // inside it
  IxelDrawLogClear();
}

}  // namespace
