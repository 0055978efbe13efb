// Application accessors: themed erasing keeps the port's colours, window order helpers and
// event polling.
#include <gtest/gtest.h>

#include <vector>

#include "support/DrawingPort.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/themes/IxelThemeFrames.h"

namespace {

// Blue, green and red of a pixel of the current port.
std::vector<int> PixelAt(PortRecord* port, int x, int y) {
  int32_t rowBytes = 0;
  auto* p = reinterpret_cast<const uint8_t*>(GetPortPixels(port, nullptr, &rowBytes)) + y * rowBytes + x * 4;
  // The pixel's fourth byte is left out, so comparisons say nothing about it.
  return {p[0], p[1], p[2]};
}

// Compares the full 16-bit channels, so even a change lost in an 8-bit pixel would be noticed.
bool SameColour(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace

TEST(AppAccessors, ThemedEraseKeepsThePortColours) {
  testsupport::CurrentDrawingPort port(20, 20);
  const RGBColor fore{0x1000, 0x2000, 0x3000}, back{0xF000, 0xE000, 0xD000};
  RGBForeColor(&fore);
  RGBBackColor(&back);
  const Rect r{2, 2, 10, 10};
  // The value reads as 0xRRGGBB, while the pixel starts with blue: 0x3366CC becomes CC, 66, 33.
  EraseRectRGBValue(&r, 0x3366CC);
  EXPECT_EQ(PixelAt(port.get(), 5, 5), (std::vector<int>{0xCC, 0x66, 0x33}));
  EXPECT_EQ(PixelAt(port.get(), 15, 15), (std::vector<int>{0, 0, 0}));  // outside: untouched
  // The erase needs its own colour for a moment, yet both port colours must come back exactly, or
  // the next drawing would use the wrong ones.
  EXPECT_TRUE(SameColour(port.get()->foreColor, fore));
  EXPECT_TRUE(SameColour(port.get()->backColor, back));

  // The bevel: two thirds at the top-left corner, the colour itself inside.
  const RGBColor c{0xC0C0, 0x6060, 0x3030};
  const Rect bevel{0, 10, 10, 20};
  EraseRoundRectRGB3D(&bevel, &c, 0, 0);
  // Two thirds of C0, 60, 30 (192, 96, 48) are 128, 64, 32, that is 80, 40, 20, listed here with
  // blue first.
  EXPECT_EQ(PixelAt(port.get(), 10, 0), (std::vector<int>{0x20, 0x40, 0x80}));
  EXPECT_EQ(PixelAt(port.get(), 15, 5), (std::vector<int>{0x30, 0x60, 0xC0}));
  EXPECT_TRUE(SameColour(port.get()->backColor, back));

  // A triangle over the lower-left quarter: its right-angle corner only.
  PolyHandle poly = OpenPoly();
  // The slanted side runs along y = x + 11, and the inside lies below it on screen. Point (1, 18)
  // is inside, as 18 > 12; point (8, 12) is outside, as 12 < 19.
  MoveTo(0, 11);
  LineTo(0, 20);
  LineTo(9, 20);
  LineTo(0, 11);
  ClosePoly();
  const RGBColor green{0, 0xFFFF, 0};
  ErasePolyRGB(poly, &green);
  KillPoly(poly);
  EXPECT_EQ(PixelAt(port.get(), 1, 18), (std::vector<int>{0, 0xFF, 0}));
  EXPECT_EQ(PixelAt(port.get(), 8, 12), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(SameColour(port.get()->backColor, back));
}

TEST(AppAccessors, ListFrameIsTheThemeListBoxFrameOfTheState) {
  const Rect r{4, 4, 16, 16};
  for (bool active : {true, false}) {
    SCOPED_TRACE(active);
    testsupport::CurrentDrawingPort framed(20, 20), expected(20, 20);
    // Both ports exist at once, so each drawing has to choose its own; otherwise both would land
    // in the same one.
    SetPort(framed.get());
    DrawThemeListFrame(&r, active);
    SetPort(expected.get());
    IxelDrawThemeListBoxFrame(&r, active ? 1 : 0);
    // Two blank ports would also be equal. This makes sure that at least one pixel was really
    // drawn.
    bool drawn = false;
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++) {
        EXPECT_EQ(PixelAt(framed.get(), x, y), PixelAt(expected.get(), x, y)) << x << "," << y;
        drawn = drawn || PixelAt(framed.get(), x, y) != std::vector<int>{0, 0, 0};
      }
    EXPECT_TRUE(drawn);
  }
}

TEST(AppAccessors, ThemeTextMeasures) {
  testsupport::CurrentDrawingPort port(20, 20);
  // Serves as the yardstick, because exact widths depend on the font; the test only relies on
  // longer text being wider.
  const int16_t one = GetThemeTextWidth("Tempo", 0, kCFStringEncodingUTF8);
  EXPECT_GT(one, 0);
  EXPECT_GT(GetThemeTextWidth("Tempo Tempo", 0, kCFStringEncodingUTF8), one);
  EXPECT_EQ(GetThemeTextWidth(nullptr, 0, kCFStringEncodingUTF8), 0);
  const char* words = "one two three four five six";
  const int16_t wide = GetThemeTextHeight(words, 1000, 0, 1);
  EXPECT_GT(wide, 0);
  EXPECT_GT(GetThemeTextHeight(words, 40, 0, 1), wide);  // wrapped onto more lines
}

TEST(AppAccessors, WithoutAPortNothingIsErased) {
  // The current port is shared by all drawing calls, so it is put back at the end for whatever
  // runs next.
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(nullptr);
  const Rect r{0, 0, 5, 5};
  // No expectation follows: getting past both calls without a port is the result.
  EraseRectRGBValue(&r, 0xFF0000);  // must not draw or crash
  EraseRectThemed(&r);
  SetPort(saved);
}

TEST(AppAccessors, ClientDataStaysWithItsPort) {
  PortRecord* a = CreateNewPort();
  PortRecord* b = CreateNewPort();
  ASSERT_TRUE(a != nullptr && b != nullptr);
  EXPECT_EQ(GetPortClientData(a), nullptr);
  // Only its address matters, as a value that can be recognised again.
  int marque = 0;
  SetPortClientData(a, &marque);
  EXPECT_EQ(GetPortClientData(a), &marque);
  EXPECT_EQ(GetPortClientData(b), nullptr);
  // Setting data on a null port is ignored; it must not be stored where a later query with null
  // would find it.
  SetPortClientData(nullptr, &marque);
  EXPECT_EQ(GetPortClientData(nullptr), nullptr);
  DisposeCreatedPort(a);
  DisposeCreatedPort(b);
}

TEST(AppAccessors, WindowOrderAndClasses) {
  testsupport::CurrentDrawingPort port;
  const Rect bounds{50, 50, 150, 250};
  WindowPtr back = NewWindow(nullptr, &bounds, "b", true, 0, kInFront, false, nullptr);
  // Also created with kInFront, so it goes before the first window and the order is front, back.
  WindowPtr front = NewWindow(nullptr, &bounds, "f", true, 0, kInFront, false, nullptr);
  EXPECT_EQ(GetWindowInFront(back), front);
  EXPECT_EQ(GetWindowInFront(front), nullptr);
  // Changes every document window to the floating class, which is what lets the next call reach
  // both of them.
  SetWindowClassOfAll(kDocumentClass, kFloatingClass);
  EXPECT_EQ(GetWindowClass(back), kFloatingClass);
  EXPECT_EQ(GetWindowClass(front), kFloatingClass);
  // Here true means hide: both windows are invisible afterwards.
  ShowHideWindowsOfClass(kFloatingClass, true);
  EXPECT_FALSE(MacIsWindowVisible(back));
  EXPECT_FALSE(MacIsWindowVisible(front));
  // A null window is answered with an error value.
  EXPECT_EQ(SetWindowModified(nullptr, true), -1);
  Rect r{1, 1, 1, 1};
  GetRegionBounds(nullptr, &r);
  EXPECT_EQ(r.top, 1);  // unchanged for a null region
  DisposeWindow(front);
  DisposeWindow(back);

  EXPECT_FALSE(GetEventPolling());
  SetEventPolling(true);
  EXPECT_TRUE(GetEventPolling());
  PollPendingEvent();
  // Polling is a global switch, so it is turned off again, the state in which the test expected to
  // find it.
  SetEventPolling(false);
  EXPECT_EQ(InitTextModes(), 8);
}
