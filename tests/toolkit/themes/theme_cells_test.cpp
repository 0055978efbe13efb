/*
 * Checks how a theme picture is cut into cells and how its colours are tinted. Several tests paint
 * a small ruler-layout picture in memory with MakeSheet and AddRow, view it through Bitmap and
 * pass it to the locating and cutting functions, so the expected numbers follow from the widths
 * and heights given to AddRow. Results come back in cell records or as items of a Collection,
 * looked up by a four-letter tag and an id. The last two tests start from encoded bytes instead:
 * the default theme's picture, and data the PNG decoder must refuse.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ThemeTestSupport.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/themes/IxelThemeCells.h"
#include "toolkit/themes/IxelThemePng.h"

using themetest::Has;
using themetest::I16;
using themetest::Item;

namespace {

// A ruler-layout sheet: transparent (0, 0), markers A (0, 1) and B (1, 1); each cell
// row is a ruler row then a run of A or B down column 0.
struct Sheet {
  // Four bytes a pixel, top row first, with 128 in every byte at the start. A pixel never passed
  // to Set is therefore mid grey with alpha 128, and the mask tests count on that value.
  int32_t w, h;
  std::vector<uint8_t> px;
  Sheet(int32_t width, int32_t height) : w(width), h(height), px(static_cast<size_t>(width * height * 4), 128) {}
  void Set(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
    // No bounds check: x and y must lie inside the sheet. In a sheet 40 wide, (1, 1) starts at
    // byte (1 * 40 + 1) * 4 = 164.
    uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
    p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
  }
  // The view borrows px, so the Sheet must outlive it; the row stride is w * 4, without padding.
  ThemeBitmap Bitmap() const { return {px.data(), w, h, w * 4}; }
};

// In the order Set takes its arguments: blue, green, red.
constexpr uint8_t kClear[3] = {255, 0, 255};

// One cell row of the given cell widths and height starting at y (ruler at y).
int32_t AddRow(Sheet& s, int32_t y, const std::vector<int32_t>& widths, int32_t height, int n) {
  // Column 0 belongs to the row markers, so the cells begin at x = 1.
  int32_t x = 1;
  // Neighbouring cells take A and B in turn, which is how two touching cells can be told apart.
  // Widths {3, 5} give black at x = 1 to 3 and blue at x = 4 to 8.
  for (size_t m = 0; m < widths.size(); ++m)
    for (int32_t i = 0; i < widths[m]; ++i, ++x) m % 2 ? s.Set(x, y, 255, 0, 0) : s.Set(x, y, 0, 0, 0);
  // The marker follows the parity of n, so callers must raise n by one from row to row; with the
  // same parity twice, two touching rows would look like one.
  for (int32_t j = 1; j <= height; ++j) n % 2 ? s.Set(0, y + j, 255, 0, 0) : s.Set(0, y + j, 0, 0, 0);
  return y + 1 + height;
}

Sheet MakeSheet(int32_t width, int32_t height) {
  Sheet s(width, height);
  s.Set(0, 0, kClear[0], kClear[1], kClear[2]);
  s.Set(0, 1, 0, 0, 0);
  s.Set(1, 1, 255, 0, 0);
  return s;
}

}  // namespace

TEST(ThemeCells, TintOfTheBlueFamilyWithAPureRedUserColour) {
  Collection theme = NewCollection();
  int16_t blue = 409;
  uint16_t red[3] = {65535, 0, 0};
  AddCollectionItem(theme, FourCC("tval"), 1, 2, &blue);
  AddCollectionItem(theme, FourCC("rgbc"), 0, 6, red);
  ThemeTint tint;
  ComputeThemeTint(theme, &tint);
  EXPECT_TRUE(tint.enabled);
  EXPECT_EQ(tint.high, 1);
  EXPECT_EQ(tint.low, 0);
  EXPECT_EQ(tint.middle, 6);
  EXPECT_EQ(tint.strength, 127);
  uint8_t pixel[3] = {200, 40, 30};  // b, g, r
  // The tint works on the three bytes in place. Blue is the largest part before and red after it,
  // while the two smaller parts end up equal.
  TintThemePixel(tint, pixel);
  EXPECT_EQ(pixel[0], 50);
  EXPECT_EQ(pixel[1], 50);
  EXPECT_EQ(pixel[2], 254);
  uint8_t grey[3] = {90, 90, 90};  // not of the family
  TintThemePixel(tint, grey);
  EXPECT_EQ(grey[0], 90);

  uint16_t black[3] = {0, 0, 0};
  // Added under the same tag and id as the red, and the next ComputeThemeTint works from this
  // black. Black turns the tint off although the blue family is still set.
  AddCollectionItem(theme, FourCC("rgbc"), 0, 6, black);
  ComputeThemeTint(theme, &tint);
  EXPECT_FALSE(tint.enabled);
  EXPECT_EQ(tint.family, 33);
  DisposeCollection(theme);
}

TEST(ThemeCells, RulerLayoutLocatesTouchingRowsAndColumns) {
  Sheet s = MakeSheet(40, 40);
  int32_t y = AddRow(s, 2, {3, 5}, 4, 0);
  AddRow(s, y, {2}, 6, 1);
  ThemeBitmap b = s.Bitmap();
  Rect bounds = {0, 0, 40, 40};
  int32_t t, bo, l, r;
  // Row and column count from 1. Bottom and right are exclusive: the second cell covers x = 4 to 8
  // and is reported as 4 and 9.
  ASSERT_TRUE(LocateThemeCell(b.pixels, &bounds, b.rowBytes, 1, 2, &t, &bo, &l, &r));
  EXPECT_EQ(t, 3);
  EXPECT_EQ(bo, 7);
  EXPECT_EQ(l, 4);
  EXPECT_EQ(r, 9);
  ASSERT_TRUE(LocateThemeCell(b.pixels, &bounds, b.rowBytes, 2, 1, &t, &bo, &l, &r));
  EXPECT_EQ(t, 8);
  EXPECT_EQ(bo, 14);
  EXPECT_EQ(r - l, 2);
  // The sheet has two rows, and the first has two columns; asking for a third of either must fail,
  // not run on into the grey beyond.
  EXPECT_FALSE(LocateThemeCell(b.pixels, &bounds, b.rowBytes, 3, 1, &t, &bo, &l, &r));
  EXPECT_FALSE(LocateThemeCell(b.pixels, &bounds, b.rowBytes, 1, 3, &t, &bo, &l, &r));
}

TEST(ThemeCells, CellsAreCutToTheirLimitsWithTransparencyAndOpacity) {
  Sheet s = MakeSheet(300, 300);
  int32_t y = AddRow(s, 2, {70, 4}, 70, 0);
  AddRow(s, y, {130}, 140, 1);
  s.Set(1 + 70 + 1, 4, kClear[0], kClear[1], kClear[2]);  // one clear pixel in cell (1, 2)
  ThemeBitmap b = s.Bitmap();
  static ThemeIconCell cell;
  ASSERT_TRUE(CutThemeCell(b, 1, 1, &cell));
  EXPECT_EQ(cell.width, 64);
  EXPECT_EQ(cell.height, 64);
  // The unset pixels have alpha 128, yet the cell counts as opaque: what makes a pixel clear here
  // is the colour found at (0, 0).
  EXPECT_EQ(cell.opaque, 1);
  ASSERT_TRUE(CutThemeCell(b, 1, 2, &cell));
  EXPECT_EQ(cell.width, 4);
  EXPECT_EQ(cell.opaque, 0);
  // The mask follows the colour pixels directly, also at four bytes a pixel, so its start depends
  // on the size after cutting, not on the size in the sheet.
  const uint8_t* mask = cell.pixels + 4 * cell.width * cell.height;
  // Row 1, column 1 of a cell 4 wide. The clear pixel was set at (72, 4), and the cell starts at
  // (71, 3).
  EXPECT_EQ(mask[4 * (1 * 4 + 1)], 0);    // the clear pixel
  EXPECT_EQ(mask[4 * (1 * 4 + 2)], 255);  // its neighbour
  static ThemeBrushCell brush;
  ASSERT_TRUE(CutThemeBrushCell(b, 2, &brush));
  EXPECT_EQ(brush.width, 128);
  EXPECT_EQ(brush.height, 128);
  static ThemeMaskCell m;
  ASSERT_TRUE(CutThemeMaskCell(b, 1, 2, &m));
  // The mask cut inverts the grey, 128 becoming 127, while the plain cut below keeps it.
  EXPECT_EQ(m.pixels[0], 255 - 128);
  ASSERT_TRUE(CutThemeMaskCellPlain(b, 1, 2, &m));
  EXPECT_EQ(m.pixels[0], 128);
}

TEST(ThemeCells, FrameMarginsMeasuredOnTheMasks) {
  // A 3 x 3 block of 6-pixel cells whose outer two rows and columns are clear.
  Sheet s = MakeSheet(40, 40);
  int32_t y = 2;
  for (int n = 0; n < 3; ++n) y = AddRow(s, y, {6, 6, 6}, 6, n);
  for (int32_t yy = 3; yy < 3 + 20; ++yy)
    for (int32_t x = 1; x < 19; ++x) {
      bool border = (yy - 3) % 7 == 6;  // ruler rows between cell rows
      if (border) continue;
      int32_t row = (yy - 3) / 7, cy = (yy - 3) % 7, cx = (x - 1) % 6, col = (x - 1) / 6;
      bool clear = (row == 0 && cy < 2) || (row == 2 && cy >= 4) || (col == 0 && cx < 2) ||
                   (col == 2 && cx >= 4);
      if (clear) s.Set(x, yy, kClear[0], kClear[1], kClear[2]);
      else s.Set(x, yy, 10, 20, 30);
    }
  Collection theme = NewCollection();
  CutThemeFrameCells(s.Bitmap(), 1, 1, 1004, 1, true, theme);
  // The id packs three numbers: the kind times 65536, 15 times 256, and a low byte that here
  // equals the 1 passed to the cut. For kind 1004 that makes 65801985.
  EXPECT_TRUE(Has(theme, "tbed", 1004 * 65536 + 15 * 256 + 1));
  std::vector<uint8_t> m = Item(theme, "twsh", 1004);
  ASSERT_EQ(m.size(), 20u);
  // The top-left cell's first row starts with 6 clear pixels: r = 12, c9 = c10 = right - left = 0.
  EXPECT_EQ(I16(m, 0), 6);  // top: no clear rows at the top cell's bottom
  // I16 takes a byte offset, so the ten 16-bit values of the item are at 0, 2, 4 and so on up to
  // 18.
  EXPECT_EQ(I16(m, 2), 6);
  EXPECT_EQ(I16(m, 8), 12);
  // A MARGIN line wins over the measure.
  int16_t margin[10] = {1, 2, 3, 4};
  // The item has to be in the collection before the cut. Its fourth value, at byte 6, is still 4
  // afterwards, so the cut has not written over it.
  AddCollectionItem(theme, FourCC("twsh"), 1005, 20, margin);
  CutThemeFrameCells(s.Bitmap(), 1, 1, 1005, 0, false, theme);
  EXPECT_EQ(I16(Item(theme, "twsh", 1005), 6), 4);
  EXPECT_FALSE(Has(theme, "tbed", 1005 * 65536 + 15 * 256));
  DisposeCollection(theme);
}

TEST(ThemeCells, DefaultThemeSheetGivesControlsFramesAndBrushes) {
  // Needs the environment variable TESSARO_BINARY_DIR to name the folder that holds
  // resources/Themes.
  std::string path = std::string(getenv("TESSARO_BINARY_DIR")) + "/resources/Themes/Ubuntu 9.1/theme.png";
  testsupport::Bytes bytes = testsupport::ReadFile(path);
  ASSERT_FALSE(bytes.empty()) << path;
  ThemeImage image;
  ASSERT_TRUE(DecodeThemeImage(bytes.data(), static_cast<int32_t>(bytes.size()), &image));
  Collection theme = NewCollection();
  CutThemeBitmap({image.pixels, image.width, image.height, image.width * 4}, theme);
  // The picture is freed before any check, so the items in the collection must not point into its
  // pixels.
  FreeThemeImage(&image);
  for (int32_t id : {0x2201, 0x2101, 0x2501, 0x2601, 0x2700, 0x2801, 0x1C01, 0x0001})
    EXPECT_TRUE(Has(theme, "tico", id)) << std::hex << id;
  EXPECT_TRUE(Has(theme, "ticl", 0x2200));
  EXPECT_TRUE(Has(theme, "ticl", 0x2201));
  std::vector<uint8_t> check = Item(theme, "tico", 0x2201);
  EXPECT_EQ(I16(check, 0), 13);
  for (int32_t kind : {0, 9, 1000, 1001, 1004, 1005, 1007, 1009, 1010})
    EXPECT_EQ(Item(theme, "twsh", kind).size(), 20u) << kind;
  EXPECT_EQ(I16(Item(theme, "twsh", 0), 0), 24);  // the title bar
  EXPECT_TRUE(Has(theme, "tbed", 1004 * 65536 + 15 * 256 + 5));
  EXPECT_TRUE(Has(theme, "ticl", 1004 * 65536 + 15 * 256 + 1));
  for (int32_t brush : {1, 3, 7, 15, 103}) EXPECT_EQ(I16(Item(theme, "tbrh", brush), 0), 32) << brush;
  EXPECT_TRUE(Has(theme, "tico", 12033));
  DisposeCollection(theme);
}

TEST(ThemeCells, PngDecoderRefusesWhatItCannotRead) {
  // The eight-byte PNG signature and a chunk length of 13, after which the data stops: the start
  // is right but there is no header to read.
  testsupport::Bytes junk = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  ThemeImage image;
  EXPECT_FALSE(DecodeThemeImage(junk.data(), static_cast<int32_t>(junk.size()), &image));
  EXPECT_FALSE(DecodeThemeImage(nullptr, 0, &image));
  // After a refusal pixels is null, so the caller has no picture to free.
  EXPECT_EQ(image.pixels, nullptr);
}
