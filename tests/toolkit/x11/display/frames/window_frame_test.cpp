// A document window drawn under the test X server and read back from the display window:
// frame, title bar and content where the window's geometry puts them.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelIdentity.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/platform/KelvoDrawArea.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {

struct Pixel {
  uint8_t b, g, r;
  bool operator==(const Pixel& o) const { return b == o.b && g == o.g && r == o.r; }
};

Display* Outside() { return testsupport::OutsideDisplay(); }

// The display window's pixels of a rectangle, read by a connection of the test's own.
std::vector<Pixel> Read(const Rect& r) {
  XSync(X11Display(), False);
  std::vector<Pixel> out;
  XImage* image = XGetImage(Outside(), X11DisplayWindow(), r.left, r.top, static_cast<unsigned>(r.right - r.left),
                            static_cast<unsigned>(r.bottom - r.top), AllPlanes, ZPixmap);
  if (!image) return out;
  for (int y = 0; y < r.bottom - r.top; ++y)
    for (int x = 0; x < r.right - r.left; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      out.push_back(Pixel{static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16)});
    }
  XDestroyImage(image);
  return out;
}

Pixel At(int16_t h, int16_t v) { return Read(Rect{v, h, static_cast<int16_t>(v + 1), static_cast<int16_t>(h + 1)}).at(0); }

class WindowFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    SetPreferredDisplayWindowSize(640, 480);
    testsupport::OpenTestDisplayWindow("Tessaro Frames");
    IxelInitGraphics(nullptr, 0);
  }
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    ASSERT_NE(Outside(), nullptr);
    ASSERT_NE(GetScreenBuffer(), nullptr);
    ASSERT_EQ(GetScreenPortScale(), 1);
  }
};

TEST_F(WindowFrame, DocumentWindowShowsFrameTitleAndContent) {
  const Rect bounds{120, 100, 240, 300};  // content: 200 x 120 at (100, 120)
  WindowPtr w = NewWindow(nullptr, &bounds, "Frame test", true, 0, kInFront, true, nullptr);
  ASSERT_NE(w, nullptr);
  const int16_t top = w->port.frameInsets[0], left = w->port.frameInsets[1];
  ASSERT_GT(top, 10);  // a title bar above the content
  ASSERT_GT(left, 0);
  PortRecord* saved = CurrentPort();
  SetPort(&w->port);
  RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  PaintRect(&w->port.portRect);
  SetPort(saved);
  ProcessUpdateRects();
  XSync(X11Display(), False);

  // No theme is loaded: the frame's vector look, grey with a black outer edge at the
  // right and bottom.
  const Pixel redPixel{0, 0, 0xFF}, black{0, 0, 0}, grey{0xC0, 0xC0, 0xC0};
  const int16_t right = w->port.frameInsets[3];
  EXPECT_EQ(At(150, 170), redPixel);  // inside the content
  EXPECT_EQ(At(100, 120), redPixel);  // its top-left corner
  EXPECT_EQ(At(299, 239), redPixel);  // its bottom-right corner
  EXPECT_EQ(At(static_cast<int16_t>(100 - left), 170), grey);                // the left border
  EXPECT_EQ(At(150, static_cast<int16_t>(120 - top)), grey);                 // the top border
  EXPECT_EQ(At(static_cast<int16_t>(300 + right - 1), 170), black);          // the right border
  EXPECT_FALSE(At(static_cast<int16_t>(100 - left - 1), 170) == grey);       // the desktop beyond it

  // The title bar: neither content nor desktop, one colour away from the title text.
  Rect text;
  GetThemeTitleTextRect(w->frameVariant, &w->port.portRect, w->frameFlags, &text);
  OffsetRect(&text, 100, 120);
  ASSERT_FALSE(EmptyRect(&text));
  std::vector<Pixel> bar = Read(Rect{static_cast<int16_t>(120 - top + 2), 280, static_cast<int16_t>(120 - top + 4), 282});
  ASSERT_FALSE(bar.empty());
  EXPECT_FALSE(bar[0] == redPixel);
  EXPECT_EQ(bar[0].r, bar[0].g);  // grey
  std::vector<Pixel> title = Read(text);
  ASSERT_FALSE(title.empty());
  // The title's pixels differ from the bar once the text renderer draws glyphs.
  PortRecord* probe = NewOffscreenPort(80, 20, 32, 1);
  SetPort(probe);
  EraseRect(&probe->portRect);
  MoveTo(2, 14);
  DrawCString("Frame");
  Ptr pixels = GetPortPixels(probe);
  bool glyphs = false;
  for (int i = 0; pixels && i < 80 * 20 * 4 && !glyphs; i += 4) glyphs = static_cast<uint8_t>(pixels[i]) != 0xFF;
  SetPort(saved);
  DisposePort(probe);
  if (glyphs) {
    bool inked = false;
    for (const Pixel& p : title) inked = inked || !(p == bar[0]);
    EXPECT_TRUE(inked) << "the title text drew nothing";
  }
  DisposeWindow(w);
  ProcessUpdateRects();
  EXPECT_FALSE(At(150, 170) == redPixel);  // the desktop is back
}

TEST_F(WindowFrame, RootSurfaceIsAtLeast64OnEachSide) {
  ResizeRootSurface(30, 20);
  EXPECT_EQ(GetScreenBuffer()->width, 64);
  EXPECT_EQ(GetScreenBuffer()->height, 64);
  Rect screen;
  GetScreenRect(&screen);
  EXPECT_EQ(screen.right, 64);
  ResizeRootSurface(-1, -1);  // back to the display window's size
  Rect local;
  GetDisplayWindowGeometry(&local, nullptr);
  EXPECT_EQ(GetScreenBuffer()->width, local.right - local.left);
}

}  // namespace
