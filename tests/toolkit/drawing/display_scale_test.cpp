/*
 * Checks the global display percentage: the whole-number factor derived from it, the rectangle
 * conversions, the source and destination of a scaled blit, and its effect on an open window. The
 * expected values are tables of exact rectangles. Setting the percentage reaches ports and windows
 * beyond the test, so the tests that set it go back to 0 at their end.
 */
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

TEST(DisplayScale, FactorsAndConversions) {
  // The factor is the percentage over 100, rounded up: 125 gives 2 and 201 gives 3. Setting 0
  // reads back as 100.
  struct { int32_t percent, display; int16_t factor; } cases[] = {
      {0, 100, 1}, {100, 100, 1}, {125, 125, 2}, {150, 150, 2}, {200, 200, 2}, {201, 201, 3},
  };
  for (auto& c : cases) {
    SetDisplayScalePercent(c.percent);
    EXPECT_EQ(GetDisplayScalePercent(), c.display);
    EXPECT_EQ(GetDefaultWindowScale(), c.factor) << c.percent;
  }
  SetDisplayScalePercent(150);
  PortRecord* port = NewOffscreenPortDisplayScale(10, 10, 32);
  EXPECT_EQ(port->scale, 2);
  EXPECT_EQ(GetWindowScale(port), 2);
  EXPECT_EQ(GetWindowScale(nullptr), 1);
  DisposePort(port);
  SetDisplayScalePercent(0);

  // Fractions are dropped both ways: at 150 %, 33 scales to 49 from 49.5, and 10 unscales to 6
  // from 6.67.
  struct { Rect r; int32_t percent; Rect scaled, unscaled; } rects[] = {
      {{10, 10, 33, 33}, 150, {15, 15, 49, 49}, {6, 6, 22, 22}},
      {{10, 10, 33, 33}, 50, {5, 5, 16, 16}, {20, 20, 66, 66}},
      {{10, 10, 33, 33}, 0, {0, 0, 0, 0}, {10, 10, 33, 33}},  // no division by zero
  };
  for (auto& c : rects) {
    Rect s = c.r, u = c.r;
    ScaleRectPercent(&s, c.percent);
    UnscaleRectPercent(&u, c.percent);
    EXPECT_TRUE(EqualRect(&s, &c.scaled)) << c.percent;
    EXPECT_TRUE(EqualRect(&u, &c.unscaled)) << c.percent;
  }
}

TEST(DisplayScale, ScaledBlitClipsAlignsAndScales) {
  // Rects are top, left, bottom, right. In the first row x = -5 moves the source left from 2 to 7
  // and cuts the width from 20 to 15. In the second, source columns 5 to 15 grow to 4 to 16, and
  // those 12 units become 18 at the destination, from 3 to 21; x itself is not scaled.
  struct { int32_t b, x, y, w, h, sw, shh, f, sx, sy; Rect src, dst; } cases[] = {
      // A negative destination moves the source and narrows the width.
      {100, -5, 3, 20, 10, 0, 0, 1, 2, 0, {0, 7, 10, 22}, {3, 0, 13, 15}},
      // 150 %: alignment 2 moves the left back and extends the right.
      {150, 3, 0, 10, 4, 0, 0, 1, 5, 2, {2, 4, 6, 16}, {0, 3, 6, 21}},
      // 125 % on a 40 x 40 surface at factor 2: the width is cut to the surface and the
      // right stays where the scaled surface ends.
      {125, 0, 0, 30, 5, 40, 40, 2, 1, 0, {0, 0, 10, 42}, {0, -1, 6, 25}},
  };
  for (const auto& c : cases) {
    const ScaledBlitRects r = BlitScaledRects(c.b, c.x, c.y, c.w, c.h, c.sw, c.shh, c.f, c.sx, c.sy);
    EXPECT_TRUE(EqualRect(&r.source, &c.src)) << c.b << ": " << r.source.top << "," << r.source.left << ","
                                              << r.source.bottom << "," << r.source.right;
    EXPECT_TRUE(EqualRect(&r.dest, &c.dst)) << c.b << ": " << r.dest.top << "," << r.dest.left << ","
                                            << r.dest.bottom << "," << r.dest.right;
  }
}

TEST(DisplayScale, RescaleMovesWindowsBackOnTheirScreen) {
  drawingtest::StartGraphics();
  Rect screen;
  GetDeviceRectFor(nullptr, &screen);
  // The window is 100 wide and hangs 40 over the right edge of the screen. Setting the percentage
  // is the one call needed to rescale and move it.
  Rect bounds{10, static_cast<int16_t>(screen.right - 60), 110, static_cast<int16_t>(screen.right + 40)};
  WindowPtr w = NewWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
  ASSERT_NE(w, nullptr);
  SetDisplayScalePercent(200);
  EXPECT_EQ(w->port.scale, 2);
  EXPECT_EQ(w->port.globalOrigin.h, screen.right - 100);  // 40 units back inside
  SetDisplayScalePercent(0);
  DisposeWindow(w);
}

}  // namespace
