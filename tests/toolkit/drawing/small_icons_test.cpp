#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelSmallIcons.h"
#include "toolkit/memory/IxelMemory.h"

using drawingtest::CurrentOffscreen;
using drawingtest::Pixel32;

TEST(SmallIcons, PlotsTheIndexedImageBlackOnWhiteAndKeepsTheState) {
  CurrentOffscreen port(40, 30);
  // Two images: 0 all set, 1 with only its top-left pixel set.
  Handle sicn = IxelNewHandleClear(64, FourCC("test"));
  for (int i = 0; i < 32; ++i) (*sicn)[i] = static_cast<char>(0xFF);
  (*sicn)[32] = static_cast<char>(0x80);
  EXPECT_EQ(CountSICNImages(sicn), 2);
  ForeColor(205);  // red
  PenMode(11);
  PlotSICN(sicn, 1, PackPoint(Point{5, 10}));  // h 10, v 5
  EXPECT_EQ(Pixel32(port.get(), 10, 5) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(Pixel32(port.get(), 11, 5) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(Pixel32(port.get(), 25, 20) & 0xFFFFFF, 0xFFFFFFu);  // the image's last pixel
  EXPECT_EQ(Pixel32(port.get(), 26, 21), 0u);                    // outside it
  EXPECT_EQ(port->fgColor, 205);
  EXPECT_EQ(port->pnMode, 11);
  // Past the images, negative and null: nothing.
  for (int16_t index : {2, -1}) PlotSICN(sicn, index, PackPoint(Point{0, 0}));
  PlotSICN(nullptr, 0, PackPoint(Point{0, 0}));
  EXPECT_EQ(Pixel32(port.get(), 0, 0), 0u);
  EXPECT_EQ(CountSICNImages(nullptr), 0);
  IxelDisposeHandle(sicn);
}
