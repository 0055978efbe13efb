/*
 * Draws theme tab panes and grow boxes into a 120 by 60 port and reads the pixels back, comparing
 * them with the blank background, fixed colours or a second drawing. The fixture starts from an
 * empty theme, to which a test adds the cells it needs. It also clears the port between drawings,
 * so that a comparison sees one drawing alone. The last test looks at printed text instead of
 * pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ThemeTestSupport.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeTabs.h"

using themetest::Pixel;

namespace {

class Tabs : public themetest::EmptyTheme {
 protected:
  void Clear() {
    Rect all = port.get()->portRect;
    ForeColor(30);
    PaintRect(&all);
  }
  // Goes row by row, so pixel (x, y) is at index y * 120 + x. The loop bounds repeat the port's
  // size and must change with it.
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> v;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x) v.push_back(Pixel(port.get(), x, y));
    return v;
  }
  testsupport::CurrentDrawingPort port{120, 60};
};

// Puts h in the high half and v in the low half: (30, 10) gives 0x001E000A. v must not be
// negative, since its sign bits would overwrite h.
constexpr int32_t Origin(int16_t h, int16_t v) { return (h << 16) | v; }

}  // namespace

TEST_F(Tabs, NarrowPaneDrawsNothing) {
  Clear();
  const Rect thin{10, 10, 15, 110};  // 5 high
  IxelDrawThemeTabPane(&thin, 1);
  for (uint32_t p : Pixels()) ASSERT_EQ(p, 0xFFFFFFu);
  // Rect runs top, left, bottom, right, so this pane is 40 high; (10, 20) is on its left edge and
  // (50, 30) well inside.
  const Rect pane{10, 10, 50, 110};
  IxelDrawThemeTabPane(&pane, 1);
  EXPECT_EQ(Pixel(port.get(), 10, 20), 0x909090u);
  EXPECT_EQ(Pixel(port.get(), 50, 30), 0xC0C0C0u);
}

TEST_F(Tabs, GrowBoxSizesAndInactiveCorner) {
  Rect r;
  AddCell("tico", 0x1A01, 20, 18, 0x00FF00);
  IxelGetThemeStandaloneGrowBoxBounds(Origin(30, 10), 0, 1, &r);
  EXPECT_EQ(r.right - r.left, 12);
  EXPECT_EQ(r.bottom - r.top, 12);
  IxelGetThemeStandaloneGrowBoxBounds(Origin(30, 10), 0, 0, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right - r.left, 20);
  EXPECT_EQ(r.bottom - r.top, 18);
  Clear();
  IxelDrawThemeStandaloneGrowBox(Origin(30, 10), 0, 0, 1);
  EXPECT_EQ(Pixel(port.get(), 35, 15), 0x00FF00u);
  Clear();
  IxelDrawThemeStandaloneNoGrowBox(Origin(30, 10), 0, 0);
  // The whole port is kept because the inactive grow box must match this corner pixel for pixel.
  const std::vector<uint32_t> corner = Pixels();
  Clear();
  IxelDrawThemeStandaloneGrowBox(Origin(30, 10), 0, 0, 0);
  EXPECT_EQ(Pixels(), corner);
}

TEST_F(Tabs, UnimplementedCallsOnlyReport) {
  const struct {
    OSErr (*call)();
    const char* message;
  } kCalls[] = {
      {PlayThemeSound, "IxelPlayThemeSound : non implemente"},
      {DrawThemeScrollBarDelimiters, "Fonction IxelDrawThemeScrollBarDelimiters non implementee"},
      {GetThemeButtonRegion, "Fonction IxelGetThemeButtonRegion non implementee"},
      {GetThemeTextColor, "Fonction non implementee"},
  };
  for (const auto& c : kCalls) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.call(), noErr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}
