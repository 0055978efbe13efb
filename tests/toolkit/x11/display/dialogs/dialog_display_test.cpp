// A dialog of the application's resource file under the test X server: drawn into the
// display window, read back from its pixels, and answered with a click from xdotool.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "support/TestFonts.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

Display* Outside() { return testsupport::OutsideDisplay(); }
using testsupport::Xdotool;

// Pixels of the display window inside a rectangle (window pixels) that stand out from
// the colour at (x0, y0): ink of either colour, whatever the dark mode.
int InkIn(int left, int top, int right, int bottom, int x0, int y0) {
  XSync(X11Display(), False);
  auto sum = [](unsigned long p) { return static_cast<int>((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)); };
  XImage* ground = XGetImage(Outside(), X11DisplayWindow(), x0, y0, 1, 1, AllPlanes, ZPixmap);
  XImage* image = XGetImage(Outside(), X11DisplayWindow(), left, top, static_cast<unsigned>(right - left),
                            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  if (image == nullptr || ground == nullptr) return -1;
  const int background = sum(XGetPixel(ground, 0, 0));
  int n = 0;
  for (int y = 0; y < bottom - top; ++y)
    for (int x = 0; x < right - left; ++x) n += std::abs(sum(XGetPixel(image, x, y)) - background) > 3 * 0x18;
  XDestroyImage(image);
  XDestroyImage(ground);
  return n;
}

// Presses Escape when the click has not come after about ten seconds of empty turns.
int gEmptyTurns = 0;
void EscapeWhenNothingCame(DialogPtr, void*) {
  if (++gEmptyTurns == 150) PostEventFull(keyDown, 0x351B, activeFlag, TickCount(), nullptr);
}

class DialogDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    testsupport::OpenTestDisplayWindowWithFonts("Tessaro Dialog Display");
    InitDialogs();
  }
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    if (!testsupport::HasXdotool()) GTEST_SKIP() << "xdotool is missing";
    ASSERT_NE(Outside(), nullptr);
    ASSERT_NE(X11DisplayWindow(), 0u);
    ASSERT_EQ(GetScreenPortScale(), 1);  // units are pixels
    const std::string path = testsupport::BinaryDir() + "/resources/Tessaro.rsr";
    resources = OpenResFile(path.c_str());
    ASSERT_GT(resources, 0) << path;
  }
  void TearDown() override {
    if (resources > 0) CloseResFile(resources);
  }
  int16_t resources = -1;
};

TEST_F(DialogDisplay, BarNumberingDialogShowsItsItemsAndAnswersAClick) {
  DialogPtr d = GetNewDialog(1113, nullptr, kInFront);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(CountDialogItems(d), 20);
  SetPort(&d->window.port);
  DrawControls(&d->window);
  IxelShowWindow(&d->window);
  IxelSelectWindow(&d->window);
  const Rect& content = d->window.port.portRect;
  const int gx = d->window.port.globalOrigin.h - content.left, gy = d->window.port.globalOrigin.v - content.top;
  RefreshScreenRect(static_cast<int16_t>(gx), static_cast<int16_t>(gy),
                    static_cast<int16_t>(content.right - content.left),
                    static_cast<int16_t>(content.bottom - content.top), true);

  // Labels and fields show their text inside their rectangles, against the dialog's ground.
  auto ink = [&](const Rect& r, int inset) {
    return InkIn(gx + r.left + inset, gy + r.top + inset, gx + r.right - inset, gy + r.bottom - inset, gx + 2, gy + 2);
  };
  for (int16_t item : {17, 18, 19, 20}) {
    Rect r;
    GetDialogItemRect(d, item, &r);
    EXPECT_GT(ink(r, 0), 20) << "label " << item;
    const Rect below{static_cast<int16_t>(r.bottom + 1), r.left, static_cast<int16_t>(r.bottom + 3), r.right};
    EXPECT_EQ(ink(below, 0), 0) << "below " << item;
  }
  for (int16_t item : {10, 11, 12}) {
    Rect r;
    GetDialogItemRect(d, item, &r);
    EXPECT_GT(ink(r, 1), 0) << "text " << item;
  }

  // A click on the OK button (item 1) ends the modal loop with item 1. The pump polls the
  // pointer, so the button is pressed first and released while the loop runs.
  Rect ok;
  GetDialogItemRect(d, 1, &ok);
  const std::string id = std::to_string(X11DisplayWindow());
  FlushEvents(everyEvent, 0);
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", id}));
  ASSERT_TRUE(Xdotool({"mousemove", "--window", id, std::to_string(gx + (ok.left + ok.right) / 2),
                       std::to_string(gy + (ok.top + ok.bottom) / 2), "mousedown", "1"}));
  std::thread release([] { Xdotool({"sleep", "1", "mouseup", "1"}); });
  gEmptyTurns = 0;
  SetModalEventSource(EscapeWhenNothingCame, nullptr);
  int16_t item = -1;
  ModalDialog(nullptr, &item);
  SetModalEventSource(nullptr, nullptr);
  release.join();
  EXPECT_EQ(item, 1);
  DisposeDialog(d);
  RefreshScreenRect(0, 0, 800, 600, true);
  FlushEvents(everyEvent, 0);
}

}  // namespace
