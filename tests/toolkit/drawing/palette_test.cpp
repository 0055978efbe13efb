/*
 * Checks the conversions between palette numbers, 16-bit RGB channels, packed 24-bit colours and
 * hex strings, then the port setters built on them and the dark mode switch. The conversions
 * differ in how they widen a byte to 16 bits, so the expected values are not interchangeable. Dark
 * mode is state shared across the process, and its checks depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingTestSupport.h"
#include "toolkit/core/ToolkitGlobals.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {

bool SameRgb(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(Palette, EntriesAndNearestIndices) {
  RGBColor c;
  // Entry 2 lies two blue steps of 0x33 below white, 0xFF - 0x66 = 0x99. The number 256, past the
  // last byte value, gives black.
  struct { int16_t n; RGBColor want; } entries[] = {
      {0, {0, 0, 0}},  {256, {0, 0, 0}}, {255, {0xFFFF, 0xFFFF, 0xFFFF}}, {2, {0xFFFF, 0xFFFF, 0x9999}},
      {215, {0xEEEE, 0, 0}}, {234, {0, 0x1111, 0}}, {245, {0xEEEE, 0xEEEE, 0xEEEE}},
  };
  for (auto& e : entries) {
    GetPaletteColor(e.n, &c);
    EXPECT_TRUE(SameRgb(c, e.want)) << e.n;
  }
  // Index 0 is white here, while GetPaletteColor gives black for 0.
  GetColorByIndex(0, &c);
  EXPECT_TRUE(SameRgb(c, RGBColor{0xFFFF, 0xFFFF, 0xFFFF}));
  // The pale yellow has no entry of its own: RGBToIndex settles for white at 0, while
  // FindPaletteIndex answers -1.
  struct { RGBColor c; int16_t nearest, exact; } lookups[] = {
      {{0xFFFF, 0xFFFF, 0xFFFF}, 0, 0},
      {{0, 0, 0}, 1, 1},
      {{0xFFFF, 0xFFFF, 0xCCCC}, 0, -1},
      {{0x1111, 0x1111, 0x1111}, 254, 254},
  };
  for (auto& l : lookups) {
    EXPECT_EQ(RGBToIndex(&l.c), l.nearest) << l.c.blue;
    EXPECT_EQ(FindPaletteIndex(&l.c), l.exact) << l.c.blue;
  }
  EXPECT_EQ(HexStringToPaletteIndex("#FF0000"), 35);
  char buffer[8];
  EXPECT_STREQ(PaletteIndexToHexString(300, buffer), "#000000");
  EXPECT_STREQ(PaletteIndexToHexString(2, buffer), "#FFFF99");
}

TEST(Palette, PackedColoursAndStrings) {
  RGBColor c;
  ParseHexRGB("#FF8000", &c);
  // ParseHexRGB puts each byte in the high half of the channel, 0x80 to 0x8000; ExpandRGB24
  // repeats it, 0x80 to 0x8080.
  EXPECT_TRUE(SameRgb(c, RGBColor{0xFF00, 0x8000, 0x0000}));
  ExpandRGB24(0xFF8000, &c);
  EXPECT_TRUE(SameRgb(c, RGBColor{0xFFFF, 0x8080, 0x0000}));
  RGB24ToRGBColor(0x12345678, &c);
  // The top byte, 0x12, is dropped.
  EXPECT_TRUE(SameRgb(c, RGBColor{0x3400, 0x5600, 0x7800}));
  RGBColor x{0x12FF, 0xAB00, 0x0001};
  char buffer[8];
  EXPECT_STREQ(RGBToHexString(&x, buffer), "#12AB00");
  EXPECT_EQ(RGBColorToRGB24(&x), 0x12AB00u);
  EXPECT_EQ(HexStringToRGB24("#1FFFFFF"), 0xFFFFFFu);
  // 0.5 * 255 = 127.5 is cut to 0x7F, not rounded up.
  EXPECT_EQ(FloatsToRGB24(1.0f, 0.5f, 0.0f), 0xFF7F00u);
  float r, g, b;
  RGB24ToFloats(0xFF0000, &r, &g, &b);
  EXPECT_NEAR(r, 1.0f, 1e-5);
  EXPECT_EQ(g, 0.0f);

  // The number of digits picks the layout: one is a grey, two a grey with alpha, three or six a
  // colour, four or eight a colour with alpha. Single digits are doubled, so 8F gives 0x8888 and
  // alpha 0xFF. The result is 1 when the text carries alpha; otherwise alpha keeps the caller's
  // value. Digits that are not hex count as 0.
  struct Case { const char* text; RGBColor want; int16_t result; uint8_t alpha; } cases[] = {
      {"#abc", {0xAAAA, 0xBBBB, 0xCCCC}, 0, 0x33},
      {"8F", {0x8888, 0x8888, 0x8888}, 1, 0xFF},
      {"", {0, 0, 0}, 0, 0x33},
      {"#7", {0x7777, 0x7777, 0x7777}, 0, 0x33},
      {"#1234", {0x1111, 0x2222, 0x3333}, 1, 0x44},
      {"#a0b0c0", {0xA0A0, 0xB0B0, 0xC0C0}, 0, 0x33},
      {"#a0b0c080", {0xA0A0, 0xB0B0, 0xC0C0}, 1, 0x80},
      {"#zz", {0, 0, 0}, 1, 0},
  };
  for (auto& k : cases) {
    uint8_t alpha = 0x33;
    RGBColor out{1, 1, 1};
    EXPECT_EQ(HexStringToRGB(k.text, &out, &alpha), k.result) << k.text;
    EXPECT_TRUE(SameRgb(out, k.want)) << k.text;
    EXPECT_EQ(alpha, k.alpha) << k.text;
  }
}

TEST(Palette, PortShortcutsAndDarkMode) {
  drawingtest::CurrentOffscreen port(2, 2);
  PaletteForeColor(300);
  // The number is kept as passed, though the colour drawn with is black.
  EXPECT_EQ(GetLastPaletteForeColor(), 300);
  EXPECT_EQ(port->foreColor.red | port->foreColor.green | port->foreColor.blue, 0);
  PaletteBackColor(35);
  EXPECT_TRUE(SameRgb(port->backColor, RGBColor{0xFFFF, 0, 0}));
  ForeColorRGB24(0x00FF00);
  EXPECT_TRUE(SameRgb(port->foreColor, RGBColor{0, 0xFF00, 0}));
  BackColorGray(0x4000);
  EXPECT_TRUE(SameRgb(port->backColor, RGBColor{0x4000, 0x4000, 0x4000}));

  // This holds only until UpdateDarkModeSupport decides the mode, so it comes first. The inversion
  // below needs it too: each channel becomes 0xFFFF minus itself, 0x1000 to 0xEFFF.
  EXPECT_TRUE(IsDarkMode());  // both items undecided
  RGBColor c{0x1000, 0, 0xFFFF};
  InvertColorIfDark(&c);
  EXPECT_TRUE(SameRgb(c, RGBColor{0xEFFF, 0xFFFF, 0}));
  UpdateDarkModeSupport();
  EXPECT_EQ(ThemeSupportsDarkMode(), 0);
  EXPECT_EQ(SetDarkModeActive(1), 0);
  EXPECT_FALSE(IsDarkMode());  // no theme supports it
}

// Without a theme the reset gives back the undecided mode a process starts with.
TEST(Palette, TheResetGivesBackTheUndecidedDarkModeWithoutATheme) {
  UpdateDarkModeSupport();
  SetDarkModeActive(1);
  // Both values must have left the undecided state, or the checks after the reset would prove
  // nothing.
  ASSERT_EQ(ThemeSupportsDarkMode(), 0);
  ASSERT_FALSE(IsDarkMode());
  ResetToolkitGlobals();
  EXPECT_EQ(ThemeSupportsDarkMode(), 0xFF);
  EXPECT_TRUE(IsDarkMode());
}

}  // namespace
