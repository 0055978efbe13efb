// A document window of the default theme holding every standard control, drawn under the
// test X server, read back from the display window and compared with a golden image.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/Display.h"
#include "support/FilesAndPrograms.h"
#include "support/DisplayWindow.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "support/TestFonts.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

Display* Outside() { return testsupport::OutsideDisplay(); }

class ThemeWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    SetPreferredDisplayWindowSize(640, 480);
    testsupport::OpenTestDisplayWindowWithFonts("Tessaro Themes");
    SetDarkModeActive(0);
  }
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    ASSERT_NE(Outside(), nullptr);
    ASSERT_EQ(GetScreenPortScale(), 1);
    InstallThemes();
    ASSERT_EQ(SetCurrentTheme("Ubuntu 9.1"), 1);
  }
  void TearDown() override { DisposeCurrentTheme(); }
};

TEST_F(ThemeWindow, EveryStandardControlInTheDefaultTheme) {
  const Rect bounds{100, 80, 330, 420};  // content 340 x 230
  WindowPtr w = NewWindow(nullptr, &bounds, "Controls", true, 8, kInFront, true, nullptr);
  ASSERT_NE(w, nullptr);
  struct {
    int16_t proc;
    Rect r;
    const char* title;
    int32_t value, min, max;
  } const kControls[] = {
      {kThemePushButtonProc, {16, 16, 36, 96}, "OK", 0, 0, 1},
      {kThemePushButtonProc, {16, 120, 36, 200}, "Cancel", 0, 0, 1},
      {kThemeCheckBoxProc, {52, 16, 68, 110}, "On", 1, 0, 1},
      {kThemeCheckBoxProc, {52, 120, 68, 210}, "Off", 0, 0, 1},
      {kThemeRadioButtonProc, {76, 16, 92, 110}, "One", 1, 0, 1},
      {kThemeRadioButtonProc, {76, 120, 92, 210}, "Two", 0, 0, 1},
      {kSliderProc, {104, 16, 124, 210}, "", 30, 0, 100},
      {kEditTextProc, {140, 20, 156, 206}, "Text", 0, 0, 0},
      {kProgressBarProc, {170, 16, 182, 210}, "", 40, 0, 100},
      {kThemeScrollBarProc, {0, 324, 215, 340}, "", 20, 0, 100},
      {kThemeScrollBarProc, {214, 0, 230, 325}, "", 50, 0, 100},
  };
  for (const auto& c : kControls) {
    Rect r = c.r;
    ControlHandle h = NewControl(w, &r, c.title, true, c.value, c.min, c.max, c.proc, 0);
    ASSERT_NE(h, nullptr) << c.proc;
  }
  DrawWindowControls(w);
  ProcessUpdateRects();
  XSync(X11Display(), False);
  Rect outsets;
  GetThemeFrameOutset(w->frameVariant, true, &outsets);
  const Rect structure{static_cast<int16_t>(100 - outsets.top), static_cast<int16_t>(80 - outsets.left),
                       static_cast<int16_t>(330 + outsets.bottom), static_cast<int16_t>(420 + outsets.right)};
  const testsupport::Image image = testsupport::ReadDisplayWindow(structure);
  ASSERT_EQ(image.width, structure.right - structure.left);
  // Text edges may shade differently with another font build.
  EXPECT_TRUE(testsupport::MatchesGolden("theme_window_controls", image, 8, 400));
  DisposeWindow(w);
  ProcessUpdateRects();
}

TEST_F(ThemeWindow, UtilityAndDialogFramesActiveAndInactive) {
  const Rect utility{60, 40, 160, 200}, dialog{60, 260, 200, 460};
  WindowPtr floating = NewWindow(nullptr, &utility, "Tools", true, 1063, kInFront, true, nullptr);
  WindowPtr modal = NewWindow(nullptr, &dialog, "", true, 1, kInFront, false, nullptr);
  ASSERT_NE(floating, nullptr);
  ASSERT_NE(modal, nullptr);
  ProcessUpdateRects();
  XSync(X11Display(), False);
  const testsupport::Image image = testsupport::ReadDisplayWindow(Rect{30, 20, 220, 480});
  ASSERT_EQ(image.width, 460);
  EXPECT_TRUE(testsupport::MatchesGolden("theme_window_utility_dialog", image, 8, 300));
  DisposeWindow(modal);
  DisposeWindow(floating);
  ProcessUpdateRects();
}

// The default theme's utility frames: the title strip down the left side (1073 and up) or
// across the top (1057 and up) answers the drag region, the close box and the zoom box.
TEST_F(ThemeWindow, UtilityFrameStripsAnswerTheirParts) {
  struct Case {
    int16_t procID;
    bool side, zoom;
  } const cases[] = {{1073, true, false}, {1077, true, true}, {1057, false, false}, {1061, false, true}};
  for (const Case& c : cases) {
    const Rect bounds{120, 140, 161, 356};
    WindowPtr w = NewWindow(nullptr, &bounds, "", true, c.procID, kInFront, true, nullptr);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->structureRegion, nullptr);
    const Rect outer = (*w->structureRegion)->rgnBBox;
    // The strip is the frame's widest side.
    const int16_t band = c.side ? static_cast<int16_t>(bounds.left - outer.left) : static_cast<int16_t>(bounds.top - outer.top);
    EXPECT_GE(band, 8) << c.procID;
    std::vector<int16_t> parts;
    for (int16_t at = c.side ? outer.top : outer.left; at < (c.side ? outer.bottom : outer.right); ++at) {
      const Point pt = c.side ? Point{at, static_cast<int16_t>(outer.left + band / 2)}
                              : Point{static_cast<int16_t>(outer.top + band / 2), at};
      WindowPtr hit = nullptr;
      const int16_t part = FindWindow(pt, &hit);
      if (parts.empty() || parts.back() != part) parts.push_back(part);
    }
    auto has = [&](int16_t part) { return std::find(parts.begin(), parts.end(), part) != parts.end(); };
    EXPECT_TRUE(has(inDrag)) << c.procID;
    EXPECT_TRUE(has(inGoAway)) << c.procID;
    EXPECT_EQ(has(inZoomOut) || has(inZoomIn), c.zoom) << c.procID;
    DisposeWindow(w);
  }
  ProcessUpdateRects();
}

TEST_F(ThemeWindow, ThemeChangeRebuildsTheScreenAndShowsTheDesktopPicture) {
  // A theme of its own beside the installed ones: a 16 x 16 picture, tiled.
  const std::string folder = std::string(GetThemeFolderPath()) + "../Desk Test";
  std::filesystem::create_directories(folder);
  testsupport::Image picture;
  picture.width = picture.height = 16;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture.pixels.push_back(x < 8 ? 0xFF204080 : 0xFFC0A000);
  ASSERT_TRUE(testsupport::WritePng(folder + "/desk.png", picture));
  ASSERT_TRUE(testsupport::WriteFileText(folder + "/setup.txt", "BACKGROUNDPICTURE desk.png\nBACKGROUNDTYPE MOSAIC\n"));
  ASSERT_EQ(SetCurrentTheme("Desk Test"), 1);
  // Loaded again (the menu bar keeps its height): the screen is made again once.
  const int32_t before = CountRootSurfaceResizes();
  ASSERT_EQ(SetCurrentTheme("Desk Test"), 1);
  EXPECT_EQ(CountRootSurfaceResizes() - before, 1);
  RefreshThemeWindows();
  XSync(X11Display(), False);
  const testsupport::Image desk = testsupport::ReadDisplayWindow(Rect{400, 320, 401, 352});  // below the menu bar, no window
  ASSERT_EQ(desk.width, 32);
  for (int x : {0, 7, 16}) EXPECT_EQ(desk.pixels[x], 0xFF204080u) << x;
  for (int x : {8, 15, 31}) EXPECT_EQ(desk.pixels[x], 0xFFC0A000u) << x;
  // Back to the default theme: the blue and white checker.
  ASSERT_EQ(SetCurrentTheme("Ubuntu 9.1"), 1);
  RefreshThemeWindows();
  const testsupport::Image checker = testsupport::ReadDisplayWindow(Rect{400, 320, 401, 322});
  ASSERT_EQ(checker.width, 2);
  EXPECT_NE(checker.pixels[0], checker.pixels[1]);
  for (uint32_t p : checker.pixels) EXPECT_TRUE(p == 0xFF0000FFu || p == 0xFFFFFFFFu) << std::hex << p;
  std::filesystem::remove_all(folder);
}

// A read that the server refuses (a rectangle past the window's edge, as while the window is
// resized) answers an empty image and the test program goes on.
TEST_F(ThemeWindow, AReadPastTheWindowsEdgeAnswersNoImage) {
  if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display";
  const Rect past{0, 0, 20000, 20000};
  EXPECT_TRUE(testsupport::ReadDisplayWindow(past).pixels.empty());
  EXPECT_FALSE(testsupport::ReadDisplayWindow(Rect{0, 0, 4, 4}).pixels.empty());
}

}  // namespace
