#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

TEST(DisplayScale, FactorsAndConversions) {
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

TEST(DisplayScale, RescaleMovesWindowsBackOnTheirScreen) {
  drawingtest::StartGraphics();
  Rect screen;
  GetDeviceRectFor(nullptr, &screen);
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
