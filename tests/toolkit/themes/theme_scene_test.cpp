// The default theme drawing a window frame and every standard control into 32-bit
// offscreens at 100 % and 200 %, against golden images.
#include <gtest/gtest.h>

#include "ThemeTestSupport.h"
#include "support/GoldenImage.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeControls.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeMenus.h"
#include "toolkit/themes/IxelThemeTabs.h"
#include "toolkit/themes/IxelThemeWindows.h"

namespace {

constexpr int16_t kWidth = 340, kHeight = 250;
constexpr uint32_t kDocument = kThemeWindowResizable | kThemeWindowZoomBox | kThemeWindowCloseBox |
                               kThemeWindowCollapseBox | kThemeWindowTitle;

void Button(Rect r, int32_t kind, int32_t state, int16_t value, int16_t adornment) {
  const ThemeButtonRecord rec{state, value, adornment};
  IxelDrawThemeButton(&r, kind, &rec, nullptr, nullptr, nullptr, nullptr);
}

void Track(int16_t kind, Rect r, bool horizontal, int32_t value, uint8_t press = 0) {
  ThemeTrackDrawInfo t{};
  t.kind = kind;
  t.bounds = r;
  t.max = 100;
  t.value = value;
  t.viewSize = 30;
  t.attributes = horizontal ? kThemeTrackHorizontal : 0;
  t.pressState = press;
  if (kind == 0) {
    IxelDrawThemeScrollBarArrows(&r, 0, press, horizontal, &t.bounds);
  }
  IxelDrawThemeTrack(&t, nullptr, nullptr, nullptr);
}

// The whole scene in the current port (340 x 250 units).
void DrawScene() {
  ForeColor(30);
  Rect all{0, 0, kHeight, kWidth};
  PaintRect(&all);
  // A document window's frame and its widgets around the content.
  const Rect content{34, 10, 240, 330};
  DrawThemeWindowFrame(0, &content, 1, kDocument, nullptr, nullptr, nullptr);
  IxelSetThemeBackground(15, 32, 1);
  EraseRect(&content);
  // Menu bar and a menu pane inside the content.
  const Rect bar{34, 10, 54, 330};
  IxelSetThemeBackground(-2, 32, 1);
  DrawThemeMenuBarBackground(&bar);
  const Rect title{34, 60, 54, 110};
  DrawThemeMenuTitle(&title, 1, nullptr, nullptr);
  const Rect pane{54, 60, 114, 150};
  DrawThemeMenuBackground(&pane);
  MenuItemDrawRecord item{"Item", 0, nullptr, 0, 0, {58, 60, 76, 150}};
  IxelDrawThemeMenuItem(&item.rect, 1, 1, nullptr, &item);
  const Rect separator{78, 60, 84, 150};
  IxelDrawThemeMenuSeparator(&separator);
  // Buttons.
  Button({64, 170, 84, 236}, 0, 1, 0, kThemeAdornDefault);
  Button({64, 250, 84, 300}, 0, 2, 0, 0);
  Button({90, 170, 106, 250}, 1, 1, 1, 0);
  Button({90, 256, 106, 300}, 2, 1, 1, 0);
  Button({112, 170, 132, 236}, 5, 1, 0, 0);
  Button({112, 250, 132, 300}, 3, 1, 0, 0);
  // Frames.
  const Rect edit{140, 174, 158, 246};
  IxelDrawThemeEditTextFrame(&edit, 1);
  IxelDrawThemeFocusRect(&edit, 1);
  const Rect list{140, 256, 176, 300};
  IxelDrawThemeListBoxFrame(&list, 1);
  // Tabs over their pane.
  const Rect tabPane{141, 20, 200, 150};
  IxelDrawThemeTabPane(&tabPane, 1);
  const Rect front{122, 24, 141, 80}, back{122, 80, 141, 136};
  IxelDrawThemeTab(&front, 3, 0, nullptr, nullptr);
  IxelDrawThemeTab(&back, 0, 0, nullptr, nullptr);
  // Tracks.
  Track(0, {208, 20, 224, 200}, true, 40);
  Track(0, {60, 312, 200, 328}, false, 70, 0x81);
  Track(2, {180, 210, 200, 300}, true, 30);
  // The grow box at the content's corner.
  IxelDrawThemeStandaloneGrowBox(((content.right - 15) << 16) | (content.bottom - 15), 0, 0, 1);
}

class Scene : public themetest::ThemeHome {
 protected:
  void SetUp() override {
    ThemeHome::SetUp();
    InstallThemes();
    ASSERT_EQ(SetCurrentTheme("Ubuntu 9.1"), 1);
  }
  testsupport::Image Draw(int16_t scale) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    PortRecord* port = NewOffscreenPort(kWidth, kHeight, 32, scale);
    SetPort(port);
    DrawScene();
    testsupport::Image image =
        testsupport::ImageOf32(port->drawBase, kWidth * scale, kHeight * scale, port->rowBytes);
    for (uint32_t& p : image.pixels) p |= 0xFF000000u;
    SetPort(saved);
    DisposePort(port);
    return image;
  }
};

}  // namespace

TEST_F(Scene, DefaultThemeAtOneHundredPercent) {
  const testsupport::Image image = Draw(1);
  EXPECT_TRUE(testsupport::MatchesGolden("theme_scene_100", image, 2, 0));
  // The front tab does not look like the one behind it.
  EXPECT_NE(image.At(52, 131) & 0xFFFFFF, image.At(108, 131) & 0xFFFFFF);
}

TEST_F(Scene, DefaultThemeAtTwoHundredPercent) {
  const testsupport::Image image = Draw(2);
  EXPECT_TRUE(testsupport::MatchesGolden("theme_scene_200", image, 2, 0));
  // Each unit is two device pixels: the push button's face is as wide as at 100 %.
  const testsupport::Image small = Draw(1);
  EXPECT_EQ(image.At(2 * 210, 2 * 74) & 0xFFFFFF, small.At(210, 74) & 0xFFFFFF);
}
