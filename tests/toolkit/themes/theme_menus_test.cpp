#include <gtest/gtest.h>

#include "ThemeTestSupport.h"
#include "support/DrawingPort.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelThemeMenus.h"

using themetest::Pixel;

namespace {

class Menus : public themetest::EmptyTheme {
 protected:
  testsupport::CurrentDrawingPort port{200, 60};
};

RGBColor gInk;
int gDraws = 0;
void Record(const Rect*, int16_t, Boolean, void*) {
  GetForeColor(&gInk);
  ++gDraws;
}
void RecordTitle(const Rect* r, MenuRecord*) { Record(r, 24, 1, nullptr); }

// An item image of 16 x 16 black pixels.
PortRecord* BlackImage() {
  PortRecord* image = NewOffscreenPort(16, 16, 32, 1);
  if (image == nullptr) return nullptr;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(image);
  ForeColor(33);
  PaintRect(&image->portRect);
  SetPort(saved);
  return image;
}

}  // namespace

TEST_F(Menus, SelectedTitleWithoutCellsIsWhiteOnBlue) {
  const Rect title{0, 10, 20, 60};
  gDraws = 0;
  DrawThemeMenuTitle(&title, 1, RecordTitle, nullptr);  // in the current port
  EXPECT_EQ(Pixel(port.get(), 30, 5), 0x0000FFu);
  EXPECT_EQ(gDraws, 1);
  EXPECT_EQ(gInk.red, 0xFFFF);
  EXPECT_EQ(gInk.blue, 0xFFFF);
  DrawThemeMenuTitle(&title, 3, RecordTitle, nullptr);
  EXPECT_EQ(gInk.red, 0xA000);
}

TEST_F(Menus, DashItemIsOnlyASeparator) {
  MenuItemDrawRecord item{"-", 0, nullptr, 0, 0, {20, 0, 30, 200}};
  for (int16_t state : {0, 1, 3}) {
    gDraws = 0;
    IxelDrawThemeMenuItem(&item.rect, state, 1, Record, &item);
    EXPECT_EQ(gDraws, 0) << state;
  }
  EXPECT_EQ(Pixel(port.get(), 50, 25), 0xA0A0A0u);  // the line at the centre
}

TEST_F(Menus, DisabledItemIsEngravedAndHasAnArrow) {
  MenuItemDrawRecord item{"Open", 0, nullptr, 0, 0, {0, 0, 20, 200}};
  gDraws = 0;
  IxelDrawThemeMenuItem(&item.rect, 3, 1, Record, &item);
  EXPECT_EQ(gDraws, 2);  // white at (1, 1), then grey
  EXPECT_EQ(gInk.red, 0xA000);
  // The submenu arrow at the text's right end, in the grey.
  int grey = 0;
  for (int y = 2; y < 18; ++y)
    for (int x = 180; x < 200; ++x) grey += Pixel(port.get(), x, y) == 0xA0A0A0u;
  EXPECT_GT(grey, 4);
  int16_t h = 0, w = 0;
  IxelGetThemeMenuItemExtra(0, &h, &w);
  EXPECT_EQ(h + w, 4);
  EXPECT_EQ(IxelGetThemeMenuSeparatorHeight(), 2);
}

TEST_F(Menus, DisabledItemImageAtHalfOpacity) {
  PortRecord* image = BlackImage();
  ASSERT_NE(image, nullptr);
  MenuItemDrawRecord item{"Open", 0, image, 0, 0, {0, 0, 20, 200}};
  IxelDrawThemeMenuItem(&item.rect, 0, 0, Record, &item);
  const uint32_t normal = Pixel(port.get(), 20, 10);  // the image at left + 16
  IxelDrawThemeMenuItem(&item.rect, 3, 0, Record, &item);
  const uint32_t disabled = Pixel(port.get(), 20, 10);
  EXPECT_EQ(normal, 0x000000u);
  EXPECT_GT(disabled & 0xFF, 0x60u);  // half way to the pane's paper
  EXPECT_LT(disabled & 0xFF, 0xA0u);
  DisposePort(image);
}

TEST_F(Menus, RightToLeftItemsMirrorTheIconAndTheArrow) {
  PortRecord* image = BlackImage();
  ASSERT_NE(image, nullptr);
  MenuItemDrawRecord item{"Open", 0, image, 0, 0, {0, 0, 20, 200}};
  auto greyIn = [&](int from, int to) {
    int n = 0;
    for (int y = 2; y < 18; ++y)
      for (int x = from; x < to; ++x) n += Pixel(port.get(), x, y) == 0xA0A0A0u;
    return n;
  };
  SetLayoutRightToLeft(true);
  IxelDrawThemeMenuItem(&item.rect, 3, 1, Record, &item);
  SetLayoutRightToLeft(false);
  EXPECT_NE(Pixel(port.get(), 20, 10), 0x000000u);   // no icon at the left
  EXPECT_LT(Pixel(port.get(), 176, 10) & 0xFF, 0xA0u);  // 16 pixels from the right edge
  EXPECT_GT(greyIn(0, 20), 4);  // the arrow at the text's left edge
  EXPECT_EQ(greyIn(180, 200), 0);
  DisposePort(image);
}
