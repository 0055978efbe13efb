/*
 * Checks the arithmetic that fits theme cells into a rect, the drawing of such cells, and the
 * saving of a port's drawing state. The first two tests work on plain numbers; the next two build
 * cells by hand, draw them into a port and read pixels back. The last one sets up a port, saves
 * and normalizes its state, then restores it twice.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/themes/IxelThemeSlices.h"
#include "toolkit/themes/IxelThemeState.h"

namespace {

// A w x h cell of one colour (b, g, r) whose left column is transparent when clearLeft.
void FillCell(ThemeIconCell* c, int16_t w, int16_t h, uint8_t b, uint8_t g, uint8_t r, bool clearLeft) {
  c->width = w;
  c->height = h;
  c->opaque = clearLeft ? 0 : 1;
  uint8_t* colour = c->pixels;
  // The mask follows the colours in the same buffer, 4 bytes per pixel: for a 4 x 4 cell it starts
  // at byte 64.
  uint8_t* mask = c->pixels + 4 * w * h;
  for (int i = 0; i < w * h; ++i) {
    bool clear = clearLeft && i % w == 0;
    uint8_t px[4] = {b, g, r, 255};
    memcpy(colour + 4 * i, clear ? "\0\0\0\0" : reinterpret_cast<const char*>(px), 4);
    memset(mask + 4 * i, clear ? 0 : 255, 4);
  }
}

uint32_t SlicePixel(PortRecord* port, int x, int y) {
  uint32_t p = 0;
  memcpy(&p, port->drawBase + y * port->rowBytes + x * 4, 4);
  // The bytes b, g, r, 255 read as 0xFFRRGGBB on a little-endian machine; the top byte is dropped.
  return p & 0xFFFFFF;
}

}  // namespace

TEST(ThemeSlices, RowCapsShrinkInProportion) {
  const struct {
    int32_t width, lw, rw;
    bool hasRight;
    int32_t wantL, wantR;
  } cases[] = {{10, 8, 12, true, 4, 6}, {30, 8, 12, true, 8, 12}, {5, 8, 0, false, 5, 0},
               {0, 8, 12, true, 0, 0},  {7, 0, 0, true, 0, 0}};
  // Caps of 8 + 12 = 20 in a width of 10 are halved to 4 and 6; in 30 they fit and stay. Without a
  // right cap the left one is cut to the width, 8 to 5.
  for (const auto& c : cases) {
    int32_t lw = c.lw, rw = c.rw;
    FitThemeRowCaps(c.width, c.hasRight, &lw, &rw);
    EXPECT_EQ(lw, c.wantL) << c.width;
    EXPECT_EQ(rw, c.wantR) << c.width;
  }
}

TEST(ThemeSlices, SplitCellAroundAStretchedCentre) {
  int32_t src[3][2], dst[3][2];
  ASSERT_TRUE(SplitThemeCell(9, 0, 30, src, dst));
  const int32_t wantSrc[3][2] = {{0, 3}, {3, 6}, {6, 9}};
  // The outer thirds keep their 3 units and the centre takes the rest: 30 - 3 - 3 = 24.
  const int32_t wantDst[3][2] = {{0, 3}, {3, 27}, {27, 30}};
  EXPECT_EQ(memcmp(src, wantSrc, sizeof src), 0);
  EXPECT_EQ(memcmp(dst, wantDst, sizeof dst), 0);
  // Cell and target are equally long, so there is nothing to split.
  EXPECT_FALSE(SplitThemeCell(30, 0, 30, src, dst));
}

TEST(ThemeSlices, OpaqueCellsIgnoreTheirMaskUnlessAlphaIsKept) {
  testsupport::CurrentDrawingPort port(40, 20);
  static ThemeIconCell cell;
  FillCell(&cell, 4, 4, 0, 0, 255, true);
  cell.opaque = 1;  // claims opacity: the clear column is copied too
  ForeColor(30);
  Rect all = {0, 0, 20, 40};
  PaintRect(&all);
  Rect r = {0, 0, 4, 4};
  BlitThemeCell(&cell, &r, 0);
  EXPECT_EQ(SlicePixel(port.get(), 0, 0), 0u);          // the clear pixel's own colour
  EXPECT_EQ(SlicePixel(port.get(), 1, 0), 0xFF0000u);
  Rect r2 = {0, 10, 4, 14};
  BlitThemeCell(&cell, &r2, 1);
  EXPECT_EQ(SlicePixel(port.get(), 10, 0), 0xFFFFFFu);  // white paint kept under the mask
  EXPECT_EQ(SlicePixel(port.get(), 11, 0), 0xFF0000u);
  Rect empty = {0, 20, 0, 24};
  DrawThemeCell(&cell, &empty, 0);                 // nothing for an empty rect
}

TEST(ThemeSlices, TiledRowStaysInsideItsMiddle) {
  testsupport::CurrentDrawingPort port(60, 10);
  static ThemeIconCell left, middle, right;
  FillCell(&left, 3, 4, 255, 0, 0, false);
  FillCell(&middle, 5, 4, 0, 255, 0, false);
  FillCell(&right, 3, 4, 0, 0, 255, false);
  // 20 columns less two caps of 3 leave 14 for the middle, columns 13 to 26: tiles of 5, 5 and a
  // last one cut to 4. A full third tile would cover column 27 as well.
  Rect dst = {0, 10, 4, 30};
  DrawThemeCellRow(&left, &middle, &right, &dst, nullptr, 0, 0);
  EXPECT_EQ(SlicePixel(port.get(), 10, 1), 0x0000FFu);  // left cap (blue)
  EXPECT_EQ(SlicePixel(port.get(), 13, 1), 0x00FF00u);  // middle
  EXPECT_EQ(SlicePixel(port.get(), 26, 1), 0x00FF00u);
  EXPECT_EQ(SlicePixel(port.get(), 27, 1), 0xFF0000u);  // right cap (red)
  EXPECT_EQ(SlicePixel(port.get(), 30, 1), SlicePixel(port.get(), 50, 1));  // nothing past the row
}

TEST(ThemeDrawingState, RestoreGivesBackThePortState) {
  testsupport::CurrentDrawingPort port(20, 20);
  RGBColor red = {65535, 0, 0};
  RGBForeColor(&red);
  PenMode(11);
  TextFont(21);
  TextSize(14);
  MoveTo(5, 6);
  ThemeDrawingState saved = nullptr;
  ASSERT_EQ(IxelGetThemeDrawingState(&saved), noErr);
  ASSERT_NE(saved, nullptr);
  IxelNormalizeThemeDrawingState();
  EXPECT_EQ(port.get()->pnMode, 8);
  TextFont(3);
  MoveTo(0, 0);
  // 0 keeps the saved state for another restore; the 1 below frees it, so saved must not be used
  // after that.
  ASSERT_EQ(IxelSetThemeDrawingState(saved, 0), noErr);
  EXPECT_EQ(port.get()->foreColor.red, 65535);
  EXPECT_EQ(port.get()->pnMode, 11);
  EXPECT_EQ(port.get()->txFont, 21);
  EXPECT_EQ(port.get()->pnLoc.h, 5);
  // Changed again so that the second restore has something to undo.
  TextFont(4);
  ASSERT_EQ(IxelSetThemeDrawingState(saved, 1), noErr);  // still usable, then freed
  EXPECT_EQ(port.get()->txFont, 21);
}
