/*
 * Draws menu titles and items into a 200 x 60 port and checks both the pixels and what the text
 * callback was given. The callback only records its rect and the current foreground colour and
 * paints nothing, so ink found in the port comes from the theme code itself. The records are
 * globals that keep the last call, and a test that counts calls sets gDraws to 0 first. Layout
 * direction is global too and is switched back right after a right-to-left draw, before the
 * checks.
 */
#include <gtest/gtest.h>

#include "ThemeTestSupport.h"
#include "support/DrawingPort.h"
#include "support/TempFolder.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelThemeMenus.h"

using themetest::Pixel;

namespace {

class Menus : public themetest::EmptyTheme {
 protected:
  testsupport::CurrentDrawingPort port{200, 60};
};

RGBColor gInk;
int gDraws = 0;
Rect gTextRect;
void Record(const Rect* r, int16_t, Boolean, void*) {
  GetForeColor(&gInk);
  gTextRect = *r;
  ++gDraws;
}
void RecordTitle(const Rect* r, MenuRecord*) { Record(r, 24, 1, nullptr); }

// An item image of 16 x 16 black pixels.
PortRecord* BlackImage() {
  PortRecord* image = NewOffscreenPort(16, 16, 32, 1);
  if (image == nullptr) return nullptr;
  GrafPtr saved = nullptr;
  // The current port is switched only for the fill and then put back, so the caller goes on
  // drawing in its own port. The caller disposes the image.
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
  // Black at half opacity over white is about 0x80. It would stay 0 if the second draw didn't
  // first repaint the pane over the black image left by the first.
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
  // The icon lies in columns 168 to 183: 200 less 16 for the margin and 16 for its width. Column
  // 176 is its middle.
  EXPECT_LT(Pixel(port.get(), 176, 10) & 0xFF, 0xA0u);  // 16 pixels from the right edge
  EXPECT_GT(greyIn(0, 20), 4);  // the arrow at the text's left edge
  // The dimmed icon reaches into columns 180 to 183, but its grey isn't exactly 0xA0A0A0 and so
  // isn't counted.
  EXPECT_EQ(greyIn(180, 200), 0);
  DisposePort(image);
}

TEST_F(Menus, SmallIconsTakeTheirWidthOnlyWhenTheResourceExists) {
  testsupport::TempFolder dir;
  const std::string path = dir.Sub("icons.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  const int16_t file = OpenResFile(path.c_str());
  ASSERT_GT(file, 0);
  // Image 0 of 'SICN' 261: its left column set, the rest clear.
  Handle sicn = IxelNewHandleClear(64, FourCC("test"));
  for (int row = 0; row < 16; ++row) (*sicn)[row * 2] = static_cast<char>(0x80);
  AddResource(sicn, FourCC("SICN"), 261, "");
  struct Case {
    uint8_t iconId;
    bool rightToLeft;
    int inkX;      // where the icon's column lands (-1: none drawn)
    int textEdge;  // the text rect's leading edge
  };
  // Icon id n looks up 'SICN' 256 + n: 5 finds 261, while 6 finds nothing and takes no width. The
  // text starts at 16 + 16 = 32, or mirrored ends at 200 - 16 - 16 = 168. That is then also the
  // icon's left column, as the bitmap itself isn't flipped.
  const Case cases[] = {{5, false, 16, 32}, {5, true, 168, 168}, {6, false, -1, 16}};
  for (const Case& c : cases) {
    MenuItemDrawRecord item{"Open", c.iconId, nullptr, 30, 0, {10, 0, 30, 200}};
    SetLayoutRightToLeft(c.rightToLeft);
    IxelDrawThemeMenuItem(&item.rect, 0, 0, Record, &item);
    SetLayoutRightToLeft(false);
    EXPECT_EQ(c.rightToLeft ? gTextRect.right : gTextRect.left, c.textEdge) << int(c.iconId);
    int black = 0;
    for (int y = 10; y < 30; ++y)
      for (int x = 0; x < 200; ++x) black += Pixel(port.get(), x, y) == 0x000000u && (x < 30 || x > 160);
    if (c.inkX < 0) {
      // Also shows that the item repaints its rect, as the icon at 168 from the case before is
      // gone.
      EXPECT_EQ(black, 0);
      continue;
    }
    EXPECT_EQ(black, 16) << c.rightToLeft;  // one column from the centre - 8 down
    EXPECT_EQ(Pixel(port.get(), c.inkX, 12), 0x000000u);
    EXPECT_EQ(Pixel(port.get(), c.inkX, 27), 0x000000u);
    EXPECT_EQ(Pixel(port.get(), c.inkX + 1, 20), 0xFFFFFFu);  // white paper around it
  }
  CloseResFile(file);
}
