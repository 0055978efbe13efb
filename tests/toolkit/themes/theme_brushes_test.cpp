/*
 * Sets theme brushes as background or pen, paints with them and reads a pixel to see which colour
 * was chosen. Brushes are cached once built, so items added to the theme later have no effect
 * until the cache is freed, which IxelFreeThemeBrushCache and a switch of the dark mode do. That
 * makes the order of adding items and first using a brush matter in each test.
 */
#include <gtest/gtest.h>

#include "ThemeTestSupport.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeBrushes.h"

using themetest::Pixel;

namespace {

class Brushes : public themetest::EmptyTheme {
 protected:
  // Returns the colour seen on the port after an erase, not the stored one, so it covers the whole
  // path from theme item to pixel.
  uint32_t ErasedWith(int16_t brush) {
    EXPECT_EQ(IxelSetThemeBackground(brush, 32, 1), noErr);
    Rect r{0, 0, 8, 8};
    EraseRect(&r);
    return Pixel(port.get(), 3, 3);
  }
  testsupport::CurrentDrawingPort port{8, 8};
};

}  // namespace

// Accepted numbers run from -3 to 103. The values -4 and 104 test both edges from outside.
TEST_F(Brushes, BrushesOutsideTheCacheAreRefused) {
  for (int16_t brush : {-4, 104, 200, -100}) {
    EXPECT_EQ(IxelSetThemeBackground(brush, 32, 1), themeInvalidBrushErr) << brush;
    EXPECT_EQ(SetThemePen(brush, 32, 1), themeInvalidBrushErr) << brush;
  }
  for (int16_t brush : {-3, -2, -1, 0, 103}) EXPECT_EQ(IxelSetThemeBackground(brush, 32, 1), noErr) << brush;
}

TEST_F(Brushes, BackgroundsFromCellsSubstitutesColoursOrGrey) {
  EXPECT_EQ(ErasedWith(4), 0xC0C0C0u);  // no cell, no colour, no substitute
  EXPECT_EQ(ErasedWith(103), 0xF0F0F0u);
  AddBrush(15, 2, 2, {0x40, 0x40, 0x40, 0x40});
  // Brush 2 is used here for the first time, after 15 has its cell.
  EXPECT_EQ(ErasedWith(2), 0x404040u);  // 2 takes the document brush's bitmap
  RGBColor red{0xFFFF, 0, 0};
  Add("rgbb", 7, &red, sizeof red);
  EXPECT_EQ(ErasedWith(7), 0xFF0000u);
  // The negative brushes -2 and -1 are plain white and black and need no theme item.
  EXPECT_EQ(ErasedWith(-2), 0xFFFFFFu);
  EXPECT_EQ(ErasedWith(-1), 0x000000u);
}

TEST_F(Brushes, FreedCacheRebuildsFromTheTheme) {
  AddBrush(1, 1, 1, {0x20});
  EXPECT_EQ(ErasedWith(1), 0x202020u);
  AddBrush(1, 1, 1, {0x90});
  EXPECT_EQ(ErasedWith(1), 0x202020u);  // cached
  IxelFreeThemeBrushCache();
  EXPECT_EQ(ErasedWith(1), 0x909090u);
}

// Brush 8 has only a colour item and brush 3 only a cell, so both sources of a pen are tried.
TEST_F(Brushes, PenTakesTheCellOrTheColour) {
  RGBColor green{0, 0xFFFF, 0};
  Add("rgbb", 8, &green, sizeof green);
  EXPECT_EQ(SetThemePen(8, 32, 1), noErr);
  Rect r{0, 0, 8, 8};
  PaintRect(&r);
  EXPECT_EQ(Pixel(port.get(), 1, 1), 0x00FF00u);
  AddBrush(3, 1, 1, {0x50});
  EXPECT_EQ(SetThemePen(3, 32, 1), noErr);
  PaintRect(&r);
  EXPECT_EQ(Pixel(port.get(), 1, 1), 0x505050u);
  EXPECT_EQ(GetThemeBackColorConst(), IsDarkMode() ? 33 : 30);
}

// Once the theme is disposed the process has the look it had before any theme; a theme loaded
// again decides afresh.
TEST_F(Brushes, DisposingTheThemeGivesBackTheThemelessLook) {
  SetDarkModeActive(1);
  ASSERT_EQ(ThemeSupportsDarkMode(), 0);
  ASSERT_FALSE(IsDarkMode());
  DisposeCurrentTheme();
  // 0xFF means that no theme has decided yet, and then the requested dark mode takes effect. A
  // theme without a DARKMODE item sets 0, which overrides the request.
  EXPECT_EQ(ThemeSupportsDarkMode(), 0xFF);
  EXPECT_TRUE(IsDarkMode());
  ASSERT_EQ(SetCurrentTheme("T"), 1);
  EXPECT_EQ(ThemeSupportsDarkMode(), 0);
  EXPECT_FALSE(IsDarkMode());
}

TEST_F(Brushes, LoadingAThemeDecidesTheDarkMode) {
  SetDarkModeActive(1);
  EXPECT_FALSE(IsDarkMode());  // "T" holds no DARKMODE item
  EXPECT_EQ(GetThemeBackColorConst(), 30);
  WriteTheme("Dark", "#~DARKMODE 1\n");
  ASSERT_EQ(SetCurrentTheme("Dark"), 1);
  EXPECT_TRUE(IsDarkMode());
  EXPECT_EQ(GetThemeBackColorConst(), 33);
  EXPECT_EQ(ErasedWith(4), 0x2B2B2Bu);  // the flat grey of the dark mode
  SetDarkModeActive(0);  // switching frees the cached brushes
  EXPECT_EQ(ErasedWith(4), 0xC0C0C0u);
}
