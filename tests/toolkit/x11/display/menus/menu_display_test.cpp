// Menus of the bar under the test X server: clicked and typed into with xdotool while the
// main thread tracks them, the open panes read back from the display window's pixels.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/Attente.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestFonts.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/windows/IxelWindowSettings.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/menus/IxelMenuTracking.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

Display* Outside() { return testsupport::OutsideDisplay(); }
using testsupport::Xdotool;


// Share of light pixels (all channels above 0xC0: the pane's light themed background) over a rectangle of the display window.
double LightShare(const Rect& r) {
  XImage* image = XGetImage(Outside(), X11DisplayWindow(), r.left, r.top, static_cast<unsigned>(r.right - r.left),
                            static_cast<unsigned>(r.bottom - r.top), AllPlanes, ZPixmap);
  if (!image) return -1;
  int light = 0, all = 0;
  for (int y = 0; y < r.bottom - r.top; ++y)
    for (int x = 0; x < r.right - r.left; ++x, ++all) {
      unsigned long p = XGetPixel(image, x, y);
      light += (p & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) > 0xC0;
    }
  XDestroyImage(image);
  return all ? static_cast<double>(light) / all : -1;
}

class MenuDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    testsupport::OpenTestDisplayWindowWithFonts("Tessaro Menu Display");
    InitMenus();
    UpdateMenuBarHeight();
  }
  MenuRef file = nullptr, sub = nullptr;
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    if (!testsupport::HasXdotool()) GTEST_SKIP() << "xdotool is missing";
    ASSERT_NE(Outside(), nullptr);
    ASSERT_EQ(GetScreenPortScale(), 1);
    UpdateDarkModeSupport();  // decided, as a theme load does: light panes
    ClearMenuBar();
    file = NewMenu(1, "File");
    InsertMenuItemUTF8(file, "Open;Save;More;Close", 0);
    InsertMenu(file, 0);
    MenuRef edit = NewMenu(2, "Edit");
    InsertMenuItemUTF8(edit, "Cut;Copy", 0);
    InsertMenu(edit, 0);
    sub = NewMenu(40, "More");
    InsertMenuItemUTF8(sub, "Alpha;Beta", 0);
    InsertMenu(sub, -1);
    GetMenuItemRecord(file, 3)->itemSubmenuID = 40;
    RefreshScreenRect(0, 0, 2000, 2000, true);
    DrawMenuBar();
    RefreshScreenRect(0, 0, 2000, 2000, true);
    ASSERT_GT(file->titleRect.right, file->titleRect.left);
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(X11DisplayWindow())}));
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    HiliteMenu(0);
    while (GetMenuListEntry(0)) DisposeMenu(GetMenuListEntry(0));
    ClearMenuBar();
    FlushEvents(everyEvent, 0);
  }
  Point Title() const {
    return Point{static_cast<int16_t>((file->titleRect.top + file->titleRect.bottom) / 2),
                 static_cast<int16_t>(file->titleRect.left + 6)};
  }
  // The pane of the file menu as MenuSelect places it.
  Rect Pane() const {
    CalcMenuSize(file);
    return Rect{static_cast<int16_t>(file->titleRect.bottom + 1), file->titleRect.left,
                static_cast<int16_t>(file->titleRect.bottom + file->menuHeight),
                static_cast<int16_t>(file->titleRect.left + file->menuWidth)};
  }
  // The mark column at the start of an item's row, blank for an unmarked item: light while
  // the pane is shown.
  static Rect RowStart(MenuRef m, const Rect& pane, int16_t n) {
    const Rect& r = GetMenuItemRecord(m, n)->itemRect;
    return Rect{static_cast<int16_t>(pane.top + r.top + 3), static_cast<int16_t>(pane.left + r.left + 3),
                static_cast<int16_t>(pane.top + r.bottom - 3), static_cast<int16_t>(pane.left + r.left + 12)};
  }
  static Point ItemAt(MenuRef m, const Rect& pane, int16_t n) {
    const Rect& r = GetMenuItemRecord(m, n)->itemRect;
    return Point{static_cast<int16_t>(pane.top + (r.top + r.bottom) / 2), static_cast<int16_t>(pane.left + (r.left + r.right) / 2)};
  }
  static std::vector<std::string> MoveTo(Point p) {
    return {"mousemove", "--window", std::to_string(X11DisplayWindow()), std::to_string(p.h), std::to_string(p.v)};
  }
  // Moves there, then presses and releases, in one xdotool run.
  static bool ClickAt(Point p) {
    std::vector<std::string> args = MoveTo(p);
    args.insert(args.end(), {"mousedown", "1", "sleep", "0.15", "mouseup", "1"});
    return Xdotool(args);
  }
  // A click on the file title: the release on the bar leaves the menu open.
  void PressAndReleaseOnTheTitle() const { ClickAt(Title()); }
  // Waits for the press on the bar, then tracks as the application does.
  static int32_t TrackFromBar() {
    for (int i = 0; i < 1000; ++i) {
      X11WaitEvent(1);
      X11PumpEvents();
      EventRecord e;
      if (GetNextEvent(EventKindMask(mouseDown), &e, 0))
        return MenuSelect((static_cast<int32_t>(e.where.h) << 16) | static_cast<uint16_t>(e.where.v));
    }
    ADD_FAILURE() << "no press on the bar";
    return -1;
  }
};

TEST_F(MenuDisplay, ReleaseOnTheBarKeepsTheMenuOpenAndTheNextClickChooses) {
  const Rect pane = Pane();
  const Point save = ItemAt(file, pane, 2);
  const Rect open = RowStart(file, pane, 1);
  double shownOpen = -1, afterChoice = -1;
  std::thread user([&] {
    PressAndReleaseOnTheTitle();
    testsupport::AttendQue([&] { return (shownOpen = LightShare(open)) > 0.9; });
    ClickAt(save);
  });
  const int32_t choice = TrackFromBar();
  user.join();
  EXPECT_EQ(choice, 1 << 16 | 2);
  EXPECT_GT(shownOpen, 0.9);  // the pane is on the screen while it is open
  EXPECT_EQ(FirstMenuWindow(), nullptr);
  X11PumpEvents();
  XSync(X11Display(), False);
  afterChoice = LightShare(open);
  EXPECT_LT(afterChoice, 0.6);  // the desktop's pattern again
}

TEST_F(MenuDisplay, SubmenuOpensAfterTheDelayAndEscapeClosesOnlyIt) {
  const Rect pane = Pane();
  const Point more = ItemAt(file, pane, 3);
  const MenuItemRecord* item = GetMenuItemRecord(file, 3);
  // The submenu opens beside its item, top to top.
  CalcMenuSize(sub);
  const Rect subPane{static_cast<int16_t>(pane.top + item->itemRect.top), static_cast<int16_t>(pane.left + item->itemRect.right),
                     static_cast<int16_t>(pane.top + item->itemRect.top + sub->menuHeight),
                     static_cast<int16_t>(pane.left + item->itemRect.right + sub->menuWidth)};
  const Rect beside = RowStart(sub, subPane, 1), parent = RowStart(file, pane, 1);
  double late = -1, afterEscape = -1, parentAfterEscape = -1, openedAfterMs = -1;
  std::thread user([&] {
    PressAndReleaseOnTheTitle();
    testsupport::AttendQue([&] { return LightShare(parent) > 0.9; });
    // The submenu opens 25 ticks after the pointer came to its item: never sooner than that
    // after the move was sent, whatever the load.
    const auto moved = std::chrono::steady_clock::now();
    Xdotool(MoveTo(more));
    if (testsupport::AttendQue([&] { return (late = LightShare(beside)) > 0.9; }))
      openedAfterMs = testsupport::MsDepuis(moved);
    Xdotool({"key", "Escape"});
    testsupport::AttendQue([&] { return (afterEscape = LightShare(beside)) < 0.6; });
    parentAfterEscape = LightShare(parent);
    Xdotool({"key", "Escape"});
  });
  const int32_t choice = TrackFromBar();
  user.join();
  EXPECT_EQ(choice, 0);
  EXPECT_GT(late, 0.9);
  EXPECT_GE(openedAfterMs, 25 * 1000 / 60 - 20) << "the submenu opened before its delay";
  EXPECT_LT(afterEscape, 0.6);
  EXPECT_GT(parentAfterEscape, 0.9);  // the parent stayed open after the first Escape
  EXPECT_EQ(FirstMenuWindow(), nullptr);
}

TEST_F(MenuDisplay, AltWithTheTitleLetterOpensTheMenu) {
  ASSERT_TRUE(SetMenuItemMnemonic(file, 0, 'F'));
  const Rect open = RowStart(file, Pane(), 1);
  double shown = -1;
  std::thread user([&] {
    std::vector<std::string> args = MoveTo(Point{300, 300});
    args.insert(args.end(), {"key", "alt+f"});
    Xdotool(args);
    testsupport::AttendQue([&] { return (shown = LightShare(open)) > 0.9; });
    Xdotool({"key", "Escape"});
  });
  const int32_t choice = TrackFromBar();
  user.join();
  EXPECT_EQ(choice, 0);
  EXPECT_GT(shown, 0.9);
  EXPECT_EQ(FirstMenuWindow(), nullptr);
}

}  // namespace
