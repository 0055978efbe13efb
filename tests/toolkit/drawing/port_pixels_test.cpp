/*
 * Paints into small offscreen ports and reads pixels back to check fills, transfer modes,
 * patterns, blending, palette indices and row moves. The drawing calls take no port and act on the
 * current one, so pen, colour and mode must be set before each fill that relies on them.
 * Rectangles and row moves use port units, while Pixel32 reads device pixels, which differ once
 * the scale is above 1.
 */
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPortPixels.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/platform/IxelPortStore.h"

namespace {
using drawingtest::CurrentOffscreen;
using drawingtest::Pixel32;
using drawingtest::Pixel8;

TEST(PortPixels, PaintAtScaleTwoFillsDevicePixels) {
  CurrentOffscreen port(10, 10, 32, 2);
  // Start from an empty list, so the count of 1 below comes from this paint alone.
  ClearUpdateRects();
  Rect r{1, 2, 3, 5};  // units: rows 1..2, columns 2..4
  PaintRect(&r);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      // Scale 2 doubles each edge: columns 2..4 become 4..9 and rows 1..2 become 2..5.
      bool in = x >= 4 && x < 10 && y >= 2 && y < 6;
      ASSERT_EQ(Pixel32(port.get(), x, y), in ? 0xFF000000u : 0u) << x << "," << y;
    }
  EXPECT_EQ(GetInvalRectCount(), 1);
  Rect update;
  ASSERT_EQ(GetUpdateRects(&update, 1), 1);
  // The update is reported in units, not in the doubled device pixels.
  Rect want{1, 2, 3, 5};
  EXPECT_TRUE(EqualRect(&update, &want));
}

TEST(PortPixels, ModesOn32BitPorts) {
  const uint8_t kBlack[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // Only the copy replaces alpha. Worked values: xor gives 0x123456 ^ 0xFFFFFF = 0xEDCBA9, and
  // black at opacity 128 over white leaves 255 - 128 = 127 = 0x7F.
  struct Case { const char* name; int16_t mode, alpha; uint32_t before, after; } cases[] = {
      {"patCopy", 8, 255, 0x11223344, 0xFF000000},
      {"no opacity", 8, 0, 0x11223344, 0x11223344},
      {"patXor keeps alpha", 10, 255, 0x80123456, 0x80EDCBA9},
      {"notPatCopy is the background", 12, 255, 0x40000000, 0x40FFFFFF},
      {"patBic", 11, 255, 0x11223344, 0x11223344},
      {"half opacity", 8, 128, 0xFFFFFFFF, 0xFF7F7F7F},
  };
  for (auto& c : cases) {
    CurrentOffscreen port(4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        reinterpret_cast<uint32_t*>(port->drawBase + y * port->rowBytes)[x] = c.before;
    PenPat(kBlack);
    PenMode(c.mode);
    SetForeAlpha(c.alpha);
    // Both corners are inclusive, so 0..3 covers the whole 4 x 4 port.
    FillPortSpan(0, 0, 3, 3, 0, 0);
    EXPECT_EQ(Pixel32(port.get(), 2, 2), c.after) << c.name;
  }
}

TEST(PortPixels, HighlightTwiceGivesWhiteBack) {
  CurrentOffscreen port(4, 4);
  Rect r{0, 0, 4, 4};
  EraseRect(&r);
  PenMode(kModeHighlight);
  FillPortSpan(0, 0, 3, 3, 0, 0);
  EXPECT_EQ(Pixel32(port.get(), 0, 0), 0xFF00F080u);
  FillPortSpan(0, 0, 3, 3, 0, 0);
  EXPECT_EQ(Pixel32(port.get(), 0, 0), 0xFFFFFFFFu);
}

TEST(PortPixels, PatternsAndBlend) {
  CurrentOffscreen port(8, 2);
  // 0xAA sets the even columns and 0x55 the odd ones; clear bits draw the white background instead
  // of leaving the pixel alone.
  const uint8_t stripes[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  PenPat(stripes);
  FillPortSpan(0, 0, 7, 1, 0, 0);
  EXPECT_EQ(Pixel32(port.get(), 0, 0), 0xFF000000u);
  EXPECT_EQ(Pixel32(port.get(), 1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel32(port.get(), 0, 1), 0xFFFFFFFFu);
  RGBColor red{0xFFFF, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  Rect all{0, 0, 2, 8};
  EraseRect(&all);
  const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  PenPat(solid);
  PaintRectBlend(&all, &red);  // weights are the complement: white tinted red
  EXPECT_EQ(Pixel32(port.get(), 3, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(port->pnMode, kModePatCopy);  // the drawing state is restored
  EraseRect(&all);
  RGBColor grey{0x8000, 0x8000, 0x8000};
  // 0x8000 is weight 128 of 255 for the pen, so black over white leaves 127 = 0x7F.
  OpColor(&grey);
  RGBForeColor(&white);
  PenMode(kModeBlend);
  ForeColor(kBlackColor);
  FillPortSpan(0, 0, 7, 1, 0, 0);  // white mixed with black at 128/255
  EXPECT_EQ(Pixel32(port.get(), 5, 0) & 0xFFFFFF, 0x7F7F7Fu);
}

TEST(PortPixels, EightBitPorts) {
  CurrentOffscreen port(4, 4, 8);
  Rect r{0, 0, 4, 4};
  PaintRect(&r);
  EXPECT_EQ(Pixel8(port.get(), 1, 1), port->foreIndex);
  RGBColor c;
  ReadPortPixel(1, 1, &c);
  // The OR is zero only if all three channels are zero; the AND below is 0xFFFF only if all are
  // full.
  EXPECT_EQ(c.red | c.green | c.blue, 0);
  PenMode(kModePatXor);
  FillPortSpan(0, 0, 3, 3, 0, 0);  // each index through the inversion map
  EXPECT_EQ(Pixel8(port.get(), 1, 1), GetInversionMap()[port->foreIndex]);
  ReadPortPixel(1, 1, &c);
  EXPECT_EQ(c.red & c.green & c.blue, 0xFFFF);
  uint8_t before = Pixel8(port.get(), 2, 2);
  PenMode(kModePatBic);
  FillPortSpan(0, 0, 3, 3, 0, 0);
  EXPECT_EQ(Pixel8(port.get(), 2, 2), before);
}

TEST(PortPixels, ReadAndMoveRows) {
  SetPort(nullptr);
  PortRecord bare{};
  SetPort(&bare);
  // A non-white start shows that the read fills in the colour even when it returns -1.
  RGBColor c{1, 2, 3};
  EXPECT_EQ(ReadPortPixel(0, 0, &c), -1);  // a port without a store reads white
  EXPECT_EQ(c.red & c.green & c.blue, 0xFFFF);
  SetPort(nullptr);
  ClosePort(&bare);

  CurrentOffscreen port(8, 4, 32, 2);
  Rect r{0, 0, 1, 2};
  PaintRect(&r);
  ClearUpdateRects();
  // Two units from (0, 0) land at (4, 2): device columns 8..11, rows 4..5, so column 12 stays
  // clear.
  MovePortRow(0, 0, 2, 4, 2);
  EXPECT_EQ(Pixel32(port.get(), 8, 4), 0xFF000000u);
  EXPECT_EQ(Pixel32(port.get(), 11, 5), 0xFF000000u);
  EXPECT_EQ(Pixel32(port.get(), 12, 5), 0u);
  MovePortRow(3, 1, 3, 3, 1);  // nothing to move, still reported
  EXPECT_EQ(GetInvalRectCount(), 2);
  ReadPortPixel(4, 2, &c);
  EXPECT_EQ(c.red, 0);
  // From column 6 only two of the eight units fit in the port's width.
  MovePortRow(0, 0, 8, 6, 3);  // clipped to the store
}

}  // namespace
