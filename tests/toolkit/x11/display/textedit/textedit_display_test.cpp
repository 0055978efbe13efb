// An edit record in a document window under the test X server: typed into with xdotool
// through the event pump, then read back from the window's pixels.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestFonts.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {

Display* Outside() { return testsupport::OutsideDisplay(); }
using testsupport::Xdotool;

// The display window's pixels over a rectangle; dark[y][x] where the pixel is mostly ink.
struct Shot {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> dark;
  bool At(int x, int y) const { return dark[static_cast<size_t>((y - top) * width + (x - left))] != 0; }
  int Count(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y);
    return n;
  }
};

Shot Take(int left, int top, int width, int height) {
  XSync(X11Display(), False);
  Shot s{left, top, width, height, {}};
  XImage* image = XGetImage(Outside(), X11DisplayWindow(), left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return s;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      unsigned long p = XGetPixel(image, i, j);
      int sum = static_cast<int>((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF));
      s.dark.push_back(sum < 3 * 0x60);
    }
  XDestroyImage(image);
  return s;
}

std::string TextOf(TEHandle te) {
  Handle h = TEGetText(te);
  return std::string(reinterpret_cast<const char*>(*h), static_cast<size_t>((*te)->length));
}

class TextEditDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    testsupport::OpenTestDisplayWindowWithFonts("Tessaro TextEdit Display");
    // Windows take their white paper from the default theme.
    InstallThemes();
    SetCurrentTheme("Ubuntu 9.1");
  }
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    if (!testsupport::HasXdotool()) GTEST_SKIP() << "xdotool is missing";
    ASSERT_NE(Outside(), nullptr);
    ASSERT_NE(X11DisplayWindow(), 0u);
    ASSERT_EQ(GetScreenPortScale(), 1);  // units are pixels
  }
};

TEST_F(TextEditDisplay, TypedTextAndCaretReachTheWindow) {
  const Rect bounds{80, 60, 200, 400};
  WindowPtr window = NewWindow(nullptr, &bounds, "Edit", true, 0, kInFront, false, nullptr);
  ASSERT_NE(window, nullptr);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&window->port);
  window->port.txFont = FontNameToID("DejaVu Sans");
  window->port.txSize = 18;
  window->port.txFace = 0;
  const Rect field{10, 10, 60, 300};
  TEHandle te = TEStyleNew(&field, &field);
  ASSERT_NE(te, nullptr);
  TEActivate(te);
  EraseRect(&window->port.portRect);
  TEUpdate(&field, te);

  const std::string id = std::to_string(X11DisplayWindow());
  FlushEvents(everyEvent, 0);
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", id}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "30", "notes"}));
  ASSERT_TRUE(Xdotool({"key", "BackSpace", "type", "d"}));
  // The application's loop: key-downs (and repeats) go to the edit record.
  const std::string typed = "noted";
  for (int i = 0; i < 300 && TextOf(te) != typed; ++i) {
    X11WaitEvent(1);
    X11PumpEvents();
    EventRecord e;
    while (GetNextEvent(EventKindMask(keyDown) | EventKindMask(autoKey), &e, 0))
      TEKey(static_cast<int16_t>(e.message & 0xFF), te, window);
  }
  ASSERT_EQ(TextOf(te), typed);
  EXPECT_EQ((*te)->selStart, 5);
  EXPECT_EQ((*te)->selEnd, 5);

  // Blink the caret on, then put the window on the screen.
  (*te)->caretTime = 0;
  for (int i = 0; i < 3 && !(*te)->caretShown; ++i) TEIdle(te);
  ASSERT_TRUE((*te)->caretShown);
  const Rect& content = window->port.portRect;
  auto refresh = [&] {
    RefreshScreenRect(window->port.globalOrigin.h, window->port.globalOrigin.v,
                      static_cast<int16_t>(content.right - content.left),
                      static_cast<int16_t>(content.bottom - content.top), true);
  };
  refresh();

  Point caret;
  TEGetPoint((*te)->selEnd, te, &caret);
  const int height = static_cast<int>(TEGetHeight(0, 0, te));
  ASSERT_GT(height, 10);
  // Global pixel coordinates of the field and of the caret's line.
  const int gx = window->port.globalOrigin.h - content.left, gy = window->port.globalOrigin.v - content.top;
  const int lineTop = gy + caret.v - height, lineBottom = gy + caret.v;
  const int caretX = gx + caret.h;
  ASSERT_GT(caret.h, field.left + 20);
  ASSERT_LT(caret.h, field.right - 20);
  const Shot shown = Take(gx + field.left, gy + field.top, field.right - field.left, field.bottom - field.top);
  ASSERT_FALSE(shown.dark.empty());

  // Ink on the line before the caret, none after it nor below the line.
  EXPECT_GT(shown.Count(gx + field.left, lineTop, caretX - 1, lineBottom), 40);
  EXPECT_EQ(shown.Count(caretX + 2, lineTop, gx + field.right, lineBottom), 0);
  EXPECT_EQ(shown.Count(gx + field.left, lineBottom, gx + field.right, gy + field.bottom), 0);
  // The caret's column is dark over the line's height.
  EXPECT_GE(shown.Count(caretX, lineTop, caretX + 1, lineBottom), height * 3 / 4);

  // Hidden, the caret leaves only the text: every pixel that changes is in its column.
  for (int i = 0; i < 300 && (*te)->caretShown; ++i) {
    MicroSleep(10);
    TEIdle(te);
  }
  ASSERT_FALSE((*te)->caretShown);
  refresh();
  const Shot hidden = Take(shown.left, shown.top, shown.width, shown.height);
  int changed = 0, elsewhere = 0;
  for (int y = shown.top; y < shown.top + shown.height; ++y)
    for (int x = shown.left; x < shown.left + shown.width; ++x)
      if (shown.At(x, y) != hidden.At(x, y)) {
        ++changed;
        elsewhere += x != caretX || y < lineTop || y >= lineBottom;
      }
  EXPECT_GE(changed, height / 2);
  EXPECT_EQ(elsewhere, 0);

  TEDispose(te);
  SetPort(saved);
  DisposeWindow(window);
  RefreshScreenRect(0, 0, 600, 400, true);
  FlushEvents(everyEvent, 0);
}

}  // namespace
