// The hand-drawn look: widget colours, the default button's pulse, dark check boxes,
// unknown kinds, frame outsets and degenerate tracks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ThemeTestSupport.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelMacLook.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeWindows.h"
#include "toolkit/windows/IxelWindowDef.h"

using themetest::Pixel;

namespace {

// Each test calls Use first to choose the version and the dark mode; it leaves the port white.
class MacLook : public themetest::ThemeHome {
 protected:
  // May run again within a test: the old theme is disposed of before Setup.txt is written anew
  // under the same name. A failed ASSERT here leaves only this function, and the test body goes
  // on.
  void Use(int version, bool dark) {
    DisposeCurrentTheme();
    WriteTheme("Hand", "DRAWBYHAND 1\nMACOSVERS " + std::to_string(version) + "\n");
    ASSERT_EQ(SetCurrentTheme("Hand"), 1);
    SetDarkModeActive(dark ? 1 : 0);
    ASSERT_TRUE(IsThemeMacLook());
    ASSERT_EQ(GetThemeMacOSVersion(), version);
    ASSERT_EQ(IsDarkMode() != 0, dark);
    Clear();
  }
  void TearDown() override {
    // The dark mode belongs to the process and not to the fixture, so it would carry over into the
    // next test.
    SetDarkModeActive(0);
    ThemeHome::TearDown();
  }
  void Clear() {
    Rect all = port.get()->portRect;
    // Colour 30 paints white, the value that later checks take as untouched.
    ForeColor(30);
    PaintRect(&all);
  }
  testsupport::CurrentDrawingPort port{120, 80};
};

// Compares the red, green and blue parts one by one, so a large error in one cannot hide behind
// the others. With a tolerance of 2, 0x70ADEF matches 0x72ADEF but not 0x73ADEF.
bool Near(uint32_t got, uint32_t want, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// In state 0 the widget loses its colour, and kind 8 is grey even in state 1. The widget numbers
// do not follow the order on screen: 0 comes first, then 2, then 1, each 20 pixels further right.
TEST_F(MacLook, TitleBarWidgetsTakeTheirStateColours) {
  Use(9, false);
  const Rect structure{0, 0, 60, 120};  // close widget 13 x 13 at (9, 4)
  const Rect content{24, 1, 59, 119};
  const struct {
    int16_t kind, state, widget;
    uint32_t fill;
  } kCases[] = {
      {0, 1, 0, 0xFF544D}, {0, 4, 0, 0xFF847D}, {0, 2, 0, 0xEE847D}, {0, 0, 0, 0xDDDDDD},
      {0, 1, 2, 0xFFBD2E}, {0, 1, 1, 0x28CA41}, {8, 1, 0, 0xDDDDDD},
  };
  for (const auto& c : kCases) {
    Clear();
    IxelMacDrawThemeTitleBarWidget(c.kind, &content, c.state, &structure, kThemeWindowCloseBox, c.widget);
    Rect at;
    Rect o;
    IxelMacGetThemeFrameOutset(c.kind, &o);
    if (c.kind == 8) {
      at = Rect{1, static_cast<int16_t>(-o.left + 4), 9, static_cast<int16_t>(-o.left + 12)};
    } else {
      // With a left outset of 1 the three widgets start at 9, 29 and 49. The first is then sampled
      // at x = (9 + 22) / 2 - 2 = 13, y = 10.
      const int16_t left = static_cast<int16_t>(-o.left + 10 + 20 * (c.widget == 0 ? 0 : c.widget == 2 ? 1 : 2));
      at = Rect{4, left, 17, static_cast<int16_t>(left + 13)};
    }
    // Beside the centre column, where the oval fill leaves a seam on odd widths.
    const uint32_t centre = Pixel(port.get(), (at.left + at.right) / 2 - 2, (at.top + at.bottom) / 2);
    EXPECT_TRUE(Near(centre, c.fill, 2)) << c.kind << "/" << c.state << "/" << c.widget << std::hex << " " << centre;
    // The ring is darker than the fill on the circle's left edge.
    if (c.state == 1 && c.kind == 0 && c.widget == 0) {
      const uint32_t edge = Pixel(port.get(), at.left, (at.top + at.bottom) / 2);
      EXPECT_NE(edge, 0xFFFFFFu);
      EXPECT_LT((edge >> 16) & 0xFF, 0xFFu);
    }
  }
  // A modified document shows the black dot in the close widget.
  Clear();
  // The extra 0x400 in the attributes is what marks the document as modified.
  IxelMacDrawThemeTitleBarWidget(0, &content, 1, &structure, kThemeWindowCloseBox | 0x400, 0);
  EXPECT_TRUE(Near(Pixel(port.get(), 14, 10), 0x000000, 40));
}

// The phase travels in the record's value field. The colour rises until 40 and falls back until
// 80, so 20 and 60 agree: red halfway from 0x70 to 0x88 is 0x7C.
TEST_F(MacLook, TheOlderDefaultButtonPulsesOverEightyPhases) {
  Use(9, false);
  const Rect b{10, 10, 70, 110};
  const struct {
    int16_t phase;
    uint32_t middle;  // the gradient's middle stop at the face's centre
  } kCases[] = {{0, 0x70ADEF}, {40, 0x88C6FB}, {20, 0x7CB9F5}, {80, 0x70ADEF}, {60, 0x7CB9F5}};
  for (const auto& c : kCases) {
    Clear();
    const ThemeButtonRecord rec{1, c.phase, kThemeAdornDefault};
    IxelMacDrawThemeButton(&b, 0, &rec, nullptr, nullptr, nullptr, nullptr);
    const uint32_t got = Pixel(port.get(), 60, 40);
    EXPECT_TRUE(Near(got, c.middle, 3)) << c.phase << std::hex << " " << got;
  }
}

TEST_F(MacLook, DarkFlatPressedCheckBoxGetsTheDarkGradientAndAWhiteCheck) {
  Use(11, true);
  // The box is centred in the height of 20: (20 + 40) / 2 - 6 = 24.
  const Rect b{20, 10, 40, 110};  // box 12 x 12 at (10, 24)
  const ThemeButtonRecord rec{2, 1, 0};
  IxelMacDrawThemeButton(&b, 1, &rec, nullptr, nullptr, nullptr, nullptr);
  // Two pixels inside the box's corner, clear of both its outline and the check mark.
  const uint32_t corner = Pixel(port.get(), 12, 26);
  EXPECT_TRUE(Near(corner, 0x4A484C, 12)) << std::hex << corner;
  int white = 0;
  for (int y = 24; y < 36; ++y)
    for (int x = 10; x < 22; ++x) white += Near(Pixel(port.get(), x, y), 0xFFFFFF, 24) ? 1 : 0;
  // Counts near-white pixels instead of naming one, as smoothed edges of the check blend with the
  // background.
  EXPECT_GE(white, 4);
  // The same box in the light flat style is white with a white check: no dark pixel.
  Use(11, false);
  IxelMacDrawThemeButton(&b, 1, &rec, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(Near(Pixel(port.get(), 12, 26), 0xFFFFFF, 4));
}

TEST_F(MacLook, UnknownKindsDrawNothing) {
  Use(9, false);
  const Rect b{10, 10, 40, 110};
  const ThemeButtonRecord rec{1, 0, 0};
  int labels = 0;
  // Without captures the lambda converts to a plain function pointer, so the counter has to come
  // in through the user argument.
  auto label = [](const Rect*, int32_t, const ThemeButtonRecord*, void* user, int16_t, Boolean) {
    ++*static_cast<int*>(user);
  };
  for (int32_t kind : {4, 99, -1}) {
    DrawThemeButton(&b, kind, &rec, nullptr, nullptr, label, &labels);
    IxelMacDrawThemeBox(false, &b, 1, 1011, true, 0);
    IxelMacDrawThemeBox(true, &b, 1, 12, true, 0);
  }
  EXPECT_EQ(labels, 0);
  // ASSERT stops at the first changed pixel; EXPECT could report up to 9600 of them.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(Pixel(port.get(), x, y), 0xFFFFFFu) << x << "," << y;
}

// Kinds 0 and 4 leave 24 at the top for the title bar. Kind 8 has room only at the top and kind 9
// only at the left. Kind 1003 must still fill the rectangle, with zeros.
TEST_F(MacLook, FrameOutsetsByKind) {
  Use(9, false);
  const struct {
    int16_t kind;
    Rect outset;  // top, left, bottom, right
  } kCases[] = {{0, {24, 1, 1, 1}}, {4, {24, 1, 1, 1}}, {3, {4, 4, 4, 4}}, {7, {1, 1, 1, 1}},
                {8, {12, 0, 0, 0}}, {9, {0, 10, 0, 0}}, {1000, {3, 3, 3, 3}}, {1001, {2, 2, 2, 2}},
                {1002, {4, 4, 4, 4}}, {1003, {0, 0, 0, 0}}};
  for (const auto& c : kCases) {
    Rect o;
    GetThemeFrameOutset(c.kind, false, &o);
    EXPECT_EQ(o.top, c.outset.top) << c.kind;
    EXPECT_EQ(o.left, c.outset.left) << c.kind;
    EXPECT_EQ(o.bottom, c.outset.bottom) << c.kind;
    EXPECT_EQ(o.right, c.outset.right) << c.kind;
  }
}

TEST_F(MacLook, TracksWithAnEmptyRangeStillDraw) {
  Use(9, false);
  for (int16_t kind : {0, 6}) {
    Clear();
    ThemeTrackDrawInfo t{};
    t.kind = kind;
    t.bounds = Rect{20, 10, 36, 110};
    // The range max - min is 0, so a thumb position scaled by it would divide by zero. The gutter
    // has to appear all the same.
    t.min = t.max = t.value = 5;
    t.attributes = kThemeTrackHorizontal | kThemeTrackShowThumb;
    IxelMacDrawThemeTrack(&t);
    EXPECT_NE(Pixel(port.get(), 60, 28), 0xFFFFFFu) << kind;  // the gutter is drawn
  }
}

}  // namespace
