/*
 * Draws theme frames into a 240 x 140 port and checks single pixels, so the colour found tells
 * which cell or built-in default was used. Tests add border cells or a width record where they
 * need them and otherwise get the toolkit's defaults. A frame reaches outside the content rect by
 * its widths, so the sampled points follow from the table in the first test.
 */
#include <gtest/gtest.h>

#include "ThemeTestSupport.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelThemeFrames.h"

using themetest::Pixel;

namespace {

class Frames : public themetest::EmptyTheme {
 protected:
  // The eight border cells of a kind and state, top row cells in top, the others in rest.
  static void AddBorder(int16_t kind, int16_t state, int16_t size, uint32_t top, uint32_t rest) {
    // The item id packs three numbers: kind in the high word, cell in the next byte, state in the
    // low byte. Kind 1004, cell 3, state 1 gives 65798144 + 768 + 1 = 65798913. The top row cells
    // 3, 1 and 5 are the odd ones, so the low bit picks the colour.
    for (int32_t cell : {3, 1, 5, 2, 4, 10, 8, 12})
      AddCell("tbed", kind * 65536 + cell * 256 + state, size, size, (cell & 1) ? top : rest);
  }
  void Clear() {
    Rect all = port.get()->portRect;
    ForeColor(30);
    PaintRect(&all);
  }
  testsupport::CurrentDrawingPort port{240, 140};
};

}  // namespace

TEST_F(Frames, WidthsTakeTheShadowOnItsSide) {
  struct {
    int16_t kind;
    Rect widths;
    int16_t dx, dy;
  } const kDefaults[] = {
      {0, {24, 4, 4, 4}, 0, 0},   {1, {4, 4, 5, 5}, 1, 1},     {5, {1, 1, 1, 1}, 0, 0},
      {7, {1, 1, 2, 2}, 1, 1},    {9, {1, 10, 2, 2}, 1, 1},    {1000, {3, 3, 3, 3}, 0, 0},
      {1001, {2, 2, 2, 2}, 0, 0}, {1004, {0, 0, 0, 0}, 0, 0},
  };
  for (const auto& d : kDefaults) {
    ThemeFrameWidths w;
    GetThemeFrameWidths(d.kind, &w);
    EXPECT_EQ(w.widths.top, d.widths.top) << d.kind;
    EXPECT_EQ(w.widths.left, d.widths.left) << d.kind;
    EXPECT_EQ(w.widths.bottom, d.widths.bottom) << d.kind;
    EXPECT_EQ(w.widths.right, d.widths.right) << d.kind;
    EXPECT_EQ(w.dx, d.dx) << d.kind;
    EXPECT_EQ(w.dy, d.dy) << d.kind;
  }
  // A theme record: dx 2 grows the right side, dy -1 the top.
  ThemeFrameWidths rec{{10, 3, 4, 5}, {0, 0, 0, 0}, 2, -1};
  // The outset adds the offset to the widths: top 10 + 1 = 11 and right 5 + 2 = 7, while left 3
  // and bottom 4 stay.
  Add("twsh", 1, &rec, sizeof rec);
  Rect o;
  GetThemeFrameOutset(1, 1, &o);
  EXPECT_EQ(o.top, 11);
  EXPECT_EQ(o.left, 3);
  EXPECT_EQ(o.bottom, 4);
  EXPECT_EQ(o.right, 7);
}

TEST_F(Frames, DocumentFrameWithoutCellsHasTheBlueGradientOnlyWhenActive) {
  const Rect content{40, 20, 100, 200};
  const struct {
    int16_t state;
    uint32_t left;  // the strip's first column
  } kCases[] = {{1, 0x0A246A}, {0, 0xA0A0A0}, {4, 0xA0A0A0}, {5, 0xA0A0A0}};
  for (const auto& c : kCases) {
    Clear();
    IxelDrawThemeFrame(0, 0, &content, 0, 0, c.state, 0);
    // Kind 0 is 24 high above the content and 4 wide beside it, so the top part covers rows 16 to
    // 39 and column 16 is the outermost of the left border.
    EXPECT_EQ(Pixel(port.get(), 20, 30), c.left) << c.state;
    EXPECT_EQ(Pixel(port.get(), 16, 60), 0xC0C0C0u) << c.state;  // the grey border
  }
  // The adornment turns an active frame into state 4 or 5: grey strip too.
  Clear();
  IxelDrawThemeFrame(0, 0, &content, 0, 0, 1, kThemeAdornHover);
  EXPECT_EQ(Pixel(port.get(), 20, 30), 0xA0A0A0u);
}

TEST_F(Frames, PressedUnderTheMouseTakesStateSixOnlyWhenTheThemeHasIt) {
  const Rect content{20, 20, 60, 80};
  AddBorder(1004, 2, 4, 0xFF0000, 0xFF0000);
  Clear();
  IxelDrawThemeFrame(0, 0, &content, 0, 1004, 2, kThemeAdornHover);
  EXPECT_EQ(Pixel(port.get(), 21, 21), 0xFF0000u);
  AddBorder(1004, 6, 4, 0x00FF00, 0x00FF00);
  IxelDrawThemeFrame(0, 0, &content, 0, 1004, 2, kThemeAdornHover);
  EXPECT_EQ(Pixel(port.get(), 21, 21), 0x00FF00u);
  IxelDrawThemeFrame(0, 0, &content, 0, 1004, 2, 0);  // no hover: state 2
  EXPECT_EQ(Pixel(port.get(), 21, 21), 0xFF0000u);
}

TEST_F(Frames, ShortFrameShrinksTopAndBottomRowsInProportion) {
  AddBorder(1004, 1, 6, 0x0000FF, 0xFF0000);
  Clear();
  const Rect content{20, 20, 28, 80};  // 8 rows for rows of 6 + 6
  // Kind 1004 has widths of 0, so the frame fills the content rect itself. Both rows shrink by 8 /
  // 12: 6 becomes 4, giving rows 20 to 23 and 24 to 27.
  IxelDrawThemeFrame(0, 0, &content, 0, 1004, 1, 0);
  EXPECT_EQ(Pixel(port.get(), 50, 23), 0x0000FFu);  // top row: 4 rows
  EXPECT_EQ(Pixel(port.get(), 50, 24), 0xFF0000u);  // bottom row from there
  EXPECT_EQ(Pixel(port.get(), 50, 27), 0xFF0000u);
  EXPECT_EQ(Pixel(port.get(), 50, 28), 0xFFFFFFu);
}

TEST_F(Frames, FocusRingIsTheSameWithAndWithoutFocus) {
  const Rect r{20, 20, 60, 100};
  Clear();
  IxelDrawThemeFocusRect(&r, 1);
  std::vector<uint32_t> with;
  for (int y = 15; y < 65; ++y)
    for (int x = 15; x < 105; ++x) with.push_back(Pixel(port.get(), x, y));
  Clear();
  IxelDrawThemeFocusRect(&r, 0);
  size_t i = 0, dark = 0;
  for (int y = 15; y < 65; ++y)
    for (int x = 15; x < 105; ++x, ++i) {
      EXPECT_EQ(Pixel(port.get(), x, y), with[i]);
      // Counts the black pixels of the first drawing, since two blank pictures would also compare
      // equal.
      dark += with[i] == 0;
    }
  EXPECT_GT(dark, 0u);  // a dotted ring was drawn
}

TEST_F(Frames, SeparatorLeavesItsColourAndPen) {
  const Rect r{10, 10, 20, 60};
  IxelDrawThemeSeparator(&r, 1);
  EXPECT_EQ(Pixel(port.get(), 30, 16), 0xA0A0A0u);  // one below the centre
  RGBColor fore;
  GetForeColor(&fore);
  // The separator doesn't put the foreground back, so a caller that draws next has to set its own
  // colour.
  EXPECT_EQ(fore.red, 0xA000);
}
