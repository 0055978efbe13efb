#include "toolkit/drawing/IxelFloatShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
using drawingtest::CurrentOffscreen;
using drawingtest::Pixel32;

void ExpectAnchor(const CurvePointF& p, float h, float v) {
  EXPECT_NEAR(p.anchor.h, h, 0.01) << h << "," << v;
  EXPECT_NEAR(p.anchor.v, v, 0.01) << h << "," << v;
}

TEST(FloatShapes, ArcPathsSplitIntoSegmentsOfAtMostNinetyDegrees) {
  RectF box{0, 0, 100, 100};
  ASSERT_EQ(BuildArcPath(PAINT, &box, 0, 90), 4);  // two 45-degree segments and the centre
  const CurvePointF* p = GetCurvePoints();
  ExpectAnchor(p[0], 50, 0);
  ExpectAnchor(p[1], 85.36f, 14.64f);
  ExpectAnchor(p[2], 100, 50);
  ExpectAnchor(p[3], 50, 50);
  EXPECT_EQ(p[0].in.h, p[0].anchor.h);  // the ends keep their outer controls on the anchor
  EXPECT_EQ(p[2].out.v, p[2].anchor.v);
  EXPECT_EQ(BuildArcPath(FRAME, &box, 0, 90), 3);  // the open arc has no centre
  EXPECT_EQ(BuildArcPath(FRAME, &box, 0, 89), 2);
  ASSERT_EQ(BuildArcPath(FRAME, &box, 0, -90), 3);
  ExpectAnchor(GetCurvePoints()[0], 0, 50);
  ExpectAnchor(GetCurvePoints()[2], 50, 0);
  EXPECT_EQ(BuildArcPath(PAINT, &box, 10, 360), 4);  // the whole ellipse, no centre
  ExpectAnchor(GetCurvePoints()[1], 100, 50);
}

TEST(FloatShapes, CornerRadiiAndShapePaths) {
  CurrentOffscreen port(120, 80, 32, 1, false);
  RectF r{0, 0, 100, 50};
  IxelPaintCornerRectF(&r, 80, 80, 0, 0);  // tl and tr scaled to 50 each: a half disc on a flat bottom
  const CurvePointF* p = GetCurvePoints();
  ExpectAnchor(p[0], 50, 0);
  ExpectAnchor(p[1], 50, 0);
  ExpectAnchor(p[2], 100, 50);
  ExpectAnchor(p[4], 100, 50);
  EXPECT_EQ(Pixel32(port.get(), 50, 25) >> 24, 255u);
  EXPECT_EQ(Pixel32(port.get(), 2, 2), 0u);

  FloatShapeRecord square{{0, 0, 100, 60}, 0};
  Handle h = CreatePathFromShape(1, &square, 0);
  EXPECT_EQ(IxelGetHandleSize(h), 4 * 24);
  IxelDisposeHandle(h);
  square.radius = -1;
  h = CreatePathFromShape(1, &square, 0);
  ASSERT_EQ(IxelGetHandleSize(h), 8 * 24);
  ExpectAnchor(reinterpret_cast<CurvePointF*>(*h)[0], 30, 0);  // half the smaller side
  IxelDisposeHandle(h);
  h = CreatePathFromShape(3, &square, 4);
  const CurvePointF* e = reinterpret_cast<CurvePointF*>(*h);
  ExpectAnchor(e[0], 50, 2);
  ExpectAnchor(e[1], 98, 30);
  ExpectAnchor(e[2], 50, 58);
  EXPECT_FLOAT_EQ(e[1].in.v - 30, 30 - e[1].out.v);
  IxelDisposeHandle(h);
  h = CreatePathFromShape(9, &square, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(IxelGetHandleSize(h), 0);
  EXPECT_TRUE(AddPoint(h, 16000.5f, 0, 1, 1, 2, 2));
  EXPECT_EQ(IxelGetHandleSize(h), 24);
  IxelDisposeHandle(h);
}

TEST(FloatShapes, RectanglesTakeTheExactTheLineOrThePathRoute) {
  RectF exact{10, 10, 20, 20}, half{10.5f, 10, 20, 20};
  {
    CurrentOffscreen port(30, 30, 32, 1, false);
    IxelFrameRectF(&exact);  // the classic frame: one pixel inside the rect, exactly
    EXPECT_EQ(Pixel32(port.get(), 10, 15), 0xFF000000u);
    EXPECT_EQ(Pixel32(port.get(), 19, 15), 0xFF000000u);
    EXPECT_EQ(Pixel32(port.get(), 9, 15), 0u);
    EXPECT_EQ(Pixel32(port.get(), 15, 15), 0u);
  }
  {
    CurrentOffscreen port(30, 30, 32, 1, false);
    IxelFrameRectF(&half);  // four float lines: the left one straddles columns 10 and 11
    uint32_t a10 = Pixel32(port.get(), 10, 15) >> 24, a11 = Pixel32(port.get(), 11, 15) >> 24;
    EXPECT_GT(a10, 0u);
    EXPECT_LT(a10, 255u);
    EXPECT_GT(a11, 0u);
    EXPECT_EQ(Pixel32(port.get(), 15, 15), 0u);
  }
  {
    CurrentOffscreen port(30, 30, 32, 1, false);
    IxelEraseRectF(&exact);  // an opaque background erases exactly
    EXPECT_EQ(Pixel32(port.get(), 15, 15), 0xFFFFFFFFu);
    SetForeAlpha(128);
    IxelPaintRectF(&exact);  // the path, blended at half opacity
    EXPECT_EQ(Pixel32(port.get(), 15, 15), 0xFF808080u);
    EXPECT_EQ(Pixel32(port.get(), 9, 15), 0u);
  }
}

// The smallest dots still leave ink: a dotted line of width 1 is a row of them.
TEST(FloatShapes, TinyOvalsPaint) {
  for (float d : {1.0f, 1.5f, 2.0f})
    for (float at : {10.0f, 10.5f, 10.25f}) {
      CurrentOffscreen port(30, 30, 32, 1, false);
      const RectF dot{at, at, at + d, at + d};
      IxelPaintOvalF(&dot);
      int inked = 0;
      for (int y = 8; y < 14; ++y)
        for (int x = 8; x < 14; ++x) inked += Pixel32(port.get(), x, y) != 0;
      EXPECT_GT(inked, 0) << d << " at " << at;
      EXPECT_EQ(Pixel32(port.get(), 20, 20), 0u);
    }
}

TEST(FloatShapes, LinesFromTheFloatPen) {
  CurrentOffscreen port(30, 30, 32, 1, false);
  IxelMoveToF(1, 1);
  IxelLineToF(5, 1);  // pixel-exact: the classic line, pixels 1..5 of row 1
  EXPECT_EQ(Pixel32(port.get(), 5, 1), 0xFF000000u);
  EXPECT_EQ(Pixel32(port.get(), 6, 1), 0u);
  EXPECT_EQ(port->penLocF[0], 5);
  IxelMoveToF(1.5f, 10);
  IxelLineToF(5.5f, 10);  // the horizontal through 10.5 from 1.5 to 6.5, butt ends
  EXPECT_EQ(Pixel32(port.get(), 3, 10) >> 24, 255u);
  EXPECT_EQ(Pixel32(port.get(), 7, 10), 0u);
  EXPECT_EQ(Pixel32(port.get(), 3, 11), 0u);
  EXPECT_GT(PenLineOutline(0, 0, 10, 5, 2, 3), 3);
  EXPECT_EQ(PenLineOutline(0, 0, 10, 0, 2, 3), 4);

  Rect frame{0, 0, 30, 30};
  IxelDrawLogClear();
  PicHandle pic = OpenPicture(&frame);
  IxelMoveToF(20, 20);
  IxelLineToF(25.5f, 28);
  ClosePicture();
  std::string text(*pic, static_cast<size_t>(IxelGetHandleSize(pic)));
  EXPECT_NE(text.find("\r\nLINE 4 \t20 20 25.5 28 \r\n"), std::string::npos) << text;
  EXPECT_EQ(Pixel32(port.get(), 22, 23), 0u);
  EXPECT_EQ(port->penLocF[0], 25.5f);
  KillPicture(pic);
  IxelDrawLogClear();
}

TEST(FloatShapes, RegionsFillBandByBandAndRecordNothingIntoFloatPictures) {
  CurrentOffscreen port(40, 40, 32, 1, false);
  RgnHandle a = NewRgn(), b = NewRgn();
  SetRectRgn(a, 2, 2, 10, 10);
  SetRectRgn(b, 20, 5, 30, 15);
  UnionRgn(a, b, a);
  Rect frame{0, 0, 40, 40};
  IxelDrawLogClear();
  PicHandle pic = OpenPicture(&frame);
  IxelPaintRgnF(a);
  IxelFrameRgnF(a);
  ClosePicture();
  KillPicture(pic);
  EXPECT_EQ(std::string(IxelDrawLogText()), "");
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 0);
  IxelPaintRgnF(a);
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 64 + 100);
  EXPECT_EQ(Pixel32(port.get(), 25, 12), 0xFF000000u);
  EXPECT_EQ(Pixel32(port.get(), 15, 5), 0u);
  DisposeRgn(a);
  DisposeRgn(b);
}

TEST(FloatShapes, ClassicPortsMakeTheClassicCalls) {
  CurrentOffscreen port(30, 30, 32, 1, true);
  RectF r{2.2f, 2.2f, 9.5f, 9.5f};
  IxelPaintRectF(&r);  // (2, 2, 10, 10)
  EXPECT_EQ(Pixel32(port.get(), 2, 2), 0xFF000000u);
  EXPECT_EQ(Pixel32(port.get(), 9, 9), 0xFF000000u);
  EXPECT_EQ(Pixel32(port.get(), 10, 10), 0u);
  EXPECT_EQ(port->classicDrawing, 1);
  Rect arc{12, 12, 28, 28};
  PaintArc(&arc, 0, 90);  // arcs draw through the curve renderer on classic ports too
  EXPECT_EQ(Pixel32(port.get(), 23, 16) >> 24, 255u);
  EXPECT_EQ(Pixel32(port.get(), 16, 23), 0u);
}

}  // namespace
namespace {
// A line under a pixel thick (a staff line of a reduced page) leaves the same ink wherever it
// falls, across a row boundary or not, at scale 1 and 2; a black pixel meant a line drawn as
// if a pixel thick.
TEST(FloatShapes, ALineThinnerThanAPixelKeepsItsInkWhereverItFalls) {
  struct Case {
    float top;
    int16_t scale;
    bool horizontal;
  } cases[] = {{10.0f, 1, true}, {10.2f, 1, true}, {10.5f, 1, true}, {10.8f, 1, true}, {10.95f, 1, true},
               {10.5f, 1, false}, {10.8f, 1, false}, {10.1f, 2, true}, {10.3f, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << " scale " << c.scale << (c.horizontal ? " row" : " column"));
    CurrentOffscreen port(20, 20, 32, c.scale, false);
    for (int y = 0; y < port->deviceHeight; ++y)
      std::memset(GetPortPixels(port.get()) + y * port->rowBytes, 0xFF, static_cast<size_t>(port->deviceWidth) * 4);
    ForeColor(kBlackColor);
    const float thick = 0.34f / c.scale;
    const RectF r = c.horizontal ? RectF{2, c.top, 18, c.top + thick} : RectF{c.top, 2, c.top + thick, 18};
    IxelPaintRectF(&r);
    int ink = 0, darkest = 0;
    for (int k = 0; k < port->deviceHeight; ++k) {
      const int mid = port->deviceWidth / 2;
      const uint32_t px = c.horizontal ? Pixel32(port.get(), mid, k) : Pixel32(port.get(), k, mid);
      const int dark = 255 - static_cast<int>(px & 0xFF);
      ink += dark;
      darkest = std::max(darkest, dark);
    }
    EXPECT_NEAR(ink, 87, 4);  // 0.34 of a pixel
    EXPECT_LT(darkest, 90);
  }
}
}  // namespace
