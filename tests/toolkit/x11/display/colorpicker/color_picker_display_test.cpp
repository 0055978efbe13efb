// The colour picker under the test X server: its window appears in the display window with
// the colour field and the starting colour, and a click on the field then on OK returns the
// colour of the clicked pixel. A thread reads the screen and clicks with xdotool while the
// picker runs its modal loop.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "toolkit/colorpicker/ColorPickerInternal.h"
#include "toolkit/colorpicker/IxelColorPicker.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

using testsupport::Xdotool;

// Opened at the point (v 400, h 500): the window's content starts at (347, 152).
constexpr Point kWhere{400, 500};
constexpr int kLeft = 347, kTop = 152;

uint32_t ScreenPixel(int x, int y) {
  const Rect r{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + 1),
               static_cast<int16_t>(x + 1)};
  std::vector<unsigned long> p = testsupport::OutsidePixels(&r);
  return p.empty() ? 0xFFFFFFFFu : static_cast<uint32_t>(p[0] & 0xFFFFFF);
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -1 || d > 1) return false;
  }
  return true;
}

uint32_t Rgb24(const RGBColor& c) { return uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | (c.blue >> 8); }

// Waits up to ten seconds until the screen pixel at (x, y) is near `want`.
bool AwaitPixel(int x, int y, uint32_t want) {
  for (int waited = 0; waited < 10000; waited += 10) {
    if (Near(ScreenPixel(x, y), want)) return true;
    MicroSleep(10);
  }
  return false;
}

std::vector<std::string> MoveTo(int x, int y) {
  return {"mousemove", "--window", std::to_string(X11DisplayWindow()), std::to_string(x), std::to_string(y)};
}

class ColorPickerDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    testsupport::OpenTestDisplayWindowWithFonts("Tessaro Colour Picker Display");
    InitDialogs();
  }
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    if (!testsupport::HasXdotool()) GTEST_SKIP() << "xdotool is missing";
    ASSERT_NE(testsupport::OutsideDisplay(), nullptr);
    ASSERT_EQ(GetScreenPortScale(), 1);  // units are pixels
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    RefreshScreenRect(0, 0, 1000, 800, true);
    FlushEvents(everyEvent, 0);
  }
};

TEST_F(ColorPickerDisplay, ShowsOnScreenAndAClickOnTheFieldPicksItsColour) {
  const RGBColor start{0x2020, 0x8080, 0xE0E0};
  // The field's point (200, 60) in the initial mode (hue across, saturation up, the starting
  // lightness) and its colour as the field paints it.
  float rgb[3] = {start.red / 65535.0f, start.green / 65535.0f, start.blue / 65535.0f}, hsl[3];
  RGBToHSL(rgb, hsl);
  hsl[0] = 200.0f / 255.0f;
  hsl[1] = 1.0f - 60.0f / 255.0f;
  HSLToRGB(hsl, rgb);
  auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(v * 65535.0f + 0.5f) >> 8); };
  const uint32_t fieldColour = byte(rgb[0]) << 16 | byte(rgb[1]) << 8 | byte(rgb[2]);
  const int fx = kLeft + 6 + 200, fy = kTop + 21 + 60;
  const int startX = kLeft + 230, currentX = kLeft + 270, swatchY = kTop + 400;

  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(X11DisplayWindow())}));
  std::atomic<bool> shown{false}, field{false}, picked{false};
  std::atomic<uint32_t> seen{0};
  std::thread user([&] {
    shown = AwaitPixel(startX, swatchY, Rgb24(start)) && AwaitPixel(currentX, swatchY, Rgb24(start));
    field = shown && AwaitPixel(fx, fy, fieldColour);
    seen = ScreenPixel(fx, fy);
    if (field) {
      std::vector<std::string> press = MoveTo(fx, fy);
      press.insert(press.end(), {"mousedown", "1"});
      Xdotool(press);
      picked = AwaitPixel(currentX, swatchY, fieldColour);
      Xdotool({"mouseup", "1"});
    }
    if (picked) {
      std::vector<std::string> ok = MoveTo(kLeft + 261, kTop + 474);
      ok.insert(ok.end(), {"click", "1"});
      Xdotool(ok);
    } else {
      Xdotool({"key", "--window", std::to_string(X11DisplayWindow()), "Escape"});
    }
  });
  RGBColor c = start;
  const int16_t result = IxelColorPicker(&kWhere, "Colour", nullptr, nullptr, nullptr, nullptr, 0, &c);
  user.join();
  EXPECT_TRUE(shown) << "the starting colour never showed on screen";
  EXPECT_TRUE(field) << "the colour field never showed on screen: " << std::hex << seen << " for " << fieldColour;
  EXPECT_TRUE(picked) << "the clicked colour never showed in the swatch";
  ASSERT_EQ(result, kColorPickerOK);
  EXPECT_TRUE(Near(Rgb24(c), fieldColour)) << std::hex << Rgb24(c) << " for " << fieldColour;
}

TEST_F(ColorPickerDisplay, EscapeCancelsAndTheWindowGoes) {
  const RGBColor start{0xF0F0, 0x1010, 0x9090};
  const int startX = kLeft + 230, swatchY = kTop + 400;
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(X11DisplayWindow())}));
  std::atomic<bool> shown{false};
  std::thread user([&] {
    shown = AwaitPixel(startX, swatchY, Rgb24(start));
    Xdotool({"key", "--window", std::to_string(X11DisplayWindow()), "Escape"});
  });
  RGBColor c = start;
  EXPECT_EQ(IxelColorPicker(&kWhere, nullptr, nullptr, nullptr, "None", nullptr, 0, &c), kColorPickerCancel);
  user.join();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Rgb24(c), Rgb24(start));
  // The window is gone: the screen no longer shows the swatch once the refresh has run.
  RefreshScreenRect(0, 0, 1000, 800, true);
  bool gone = false;
  for (int waited = 0; waited < 10000 && !gone; waited += 10) {
    gone = !Near(ScreenPixel(startX, swatchY), Rgb24(start));
    if (!gone) MicroSleep(10);
  }
  EXPECT_TRUE(gone);
}

}  // namespace

namespace {

// The first point of a title row starting near `left` where FindWindow answers `part`; -1
// when none.
int TitlePartX(int16_t part, int left, int y) {
  for (int x = left - 10; x < left + 320; x++) {
    WindowPtr w = nullptr;
    if (FindWindow(Point{static_cast<int16_t>(y), static_cast<int16_t>(x)}, &w) == part) return x;
  }
  return -1;
}

TEST_F(ColorPickerDisplay, TheTitleBarDragsTheWindowAndTheCloseBoxCancels) {
  const RGBColor start{0x1010, 0xC0C0, 0x3030};
  const int startX = kLeft + 230, swatchY = kTop + 400, dx = 120, dy = 60, titleY = kTop - 8;
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(X11DisplayWindow())}));
  std::atomic<bool> shown{false}, moved{false};
  std::atomic<int> closeX{-1};
  std::thread user([&] {
    shown = AwaitPixel(startX, swatchY, Rgb24(start));
    if (shown) {
      std::vector<std::string> drag = MoveTo(kLeft + 60, titleY);
      drag.insert(drag.end(), {"mousedown", "1"});
      Xdotool(drag);
      Xdotool(MoveTo(kLeft + 60 + dx / 2, titleY + dy / 2));
      Xdotool(MoveTo(kLeft + 60 + dx, titleY + dy));
      // The window follows the mouse while the button is held.
      moved = AwaitPixel(startX + dx, swatchY + dy, Rgb24(start));
      Xdotool({"mouseup", "1"});
    }
    // The close box of the moved window, read while the picker waits for events.
    closeX = moved ? TitlePartX(inGoAway, kLeft + dx, titleY + dy) : -1;
    if (closeX >= 0) {
      std::vector<std::string> close = MoveTo(closeX + 3, titleY + dy);
      close.insert(close.end(), {"click", "1"});
      Xdotool(close);
    } else {
      Xdotool({"key", "--window", std::to_string(X11DisplayWindow()), "Escape"});
    }
  });
  RGBColor c = start;
  const int16_t result = IxelColorPicker(&kWhere, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &c);
  user.join();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(moved) << "the window did not follow its title bar";
  EXPECT_GE(closeX, 0) << "no close box in the title bar";
  EXPECT_EQ(result, kColorPickerCancel);
  EXPECT_EQ(Rgb24(c), Rgb24(start));
}

}  // namespace
