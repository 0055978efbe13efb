/*
 * Checks where the parts of a themed window frame land: title bar boxes, title icon, drag region,
 * resize bands and hit codes. The tests add cells and frame widths to an empty theme, ask for a
 * region or a hit, and compare the result with coordinates worked out from the content rectangle.
 * Most of them go through the fixture's helpers, which reduce a region to its bounding box. The
 * last two follow the values further, into a window record's frame settings and into drawn pixels.
 */
#include <gtest/gtest.h>

#include "ThemeTestSupport.h"
#include "support/DrawingPort.h"
#include "support/GoldenImage.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeWindows.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/windows/IxelWindowShadow.h"

namespace {

constexpr uint32_t kBoxes = kThemeWindowCloseBox | 0x08 | kThemeWindowCollapseBox | kThemeWindowTitle;

class Windows : public themetest::EmptyTheme {
 protected:
  // Adds two cells for each of three bases, one for state 0 and one for the given state: base 0x1C
  // with state 1 gives 0x1C00 and 0x1C01. The cell size, 16 by 14, is what the expected box sizes
  // below come from.
  void AddWidgets(int16_t state) {
    for (int32_t base : {0x1C, 0x1D, 0x1F}) {
      AddCell("tico", base * 256, 16, 14, 0x808080);
      AddCell("tico", base * 256 + state, 16, 14, 0x808080);
    }
  }
  // Asks for a widget in a bar given directly, without going through a window region. A widget
  // that finds no room comes back with left equal to right.
  static Rect Widget(const Rect& bar, int16_t widget) {
    Rect r;
    GetTitleBarWidgetRect(1, 0, kBoxes, &bar, widget, 1, &r, nullptr, nullptr);
    return r;
  }
  // Keeps only the bounding box, so the region can be disposed here and callers have nothing to
  // release.
  static Rect Region(int16_t kind, const Rect& content, int16_t state, uint32_t attributes, int16_t code) {
    RgnHandle rgn = NewRgn();
    SetRectRgn(rgn, -1, -1, -1, -1);
    IxelGetThemeWindowRegion(kind, &content, state, nullptr, attributes, code, rgn);
    Rect r = (*rgn)->rgnBBox;
    DisposeRgn(rgn);
    return r;
  }
  // Stores the widths under the window kind as resource id, with the rest of the record at zero so
  // that nothing else adds to the frame.
  static void SetWidths(int16_t kind, Rect widths) {
    ThemeFrameWidths rec{widths, {0, 0, 0, 0}, 0, 0};
    Add("twsh", kind, &rec, sizeof rec);
  }
};

}  // namespace

TEST_F(Windows, WidgetsFromTheFarEndOfA24PixelBar) {
  AddWidgets(1);
  const Rect bar{0, 0, 24, 300};
  const Rect close = Widget(bar, 0), zoom = Widget(bar, 1), collapse = Widget(bar, 2);
  // A 16-pixel box ending 3 pixels before the bar's end at 300 spans 281 to 297. Vertically the
  // 14-pixel cell is centred: (24 - 14) / 2 = 5. The next boxes step back by 18, the box width
  // plus a gap of 2.
  EXPECT_EQ(close.left, 300 - 19);
  EXPECT_EQ(close.right, 300 - 3);
  EXPECT_EQ(close.top, 5);
  EXPECT_EQ(close.bottom, 19);
  EXPECT_EQ(zoom.left, close.left - 18);
  EXPECT_EQ(collapse.left, zoom.left - 18);
  // The title icon starts the bar.
  const Rect icon = Widget(bar, 3);
  EXPECT_EQ(icon.left, 2);
  EXPECT_EQ(icon.right, 18);
}

TEST_F(Windows, RightToLeftMirrorsWidgetsAndTitleInsideTheBar) {
  AddWidgets(1);
  const Rect content{30, 10, 230, 310};
  const Rect bar = Region(0, content, 1, kBoxes, 0);
  for (int16_t code : {1, 2, 3, 7, 8}) {
    SCOPED_TRACE(code);
    const Rect ltr = Region(0, content, 1, kBoxes, code);
    // The layout direction is global, so it is put back before the checks; left on, it would
    // change the next pass of the loop and later tests.
    SetLayoutRightToLeft(true);
    const Rect rtl = Region(0, content, 1, kBoxes, code);
    SetLayoutRightToLeft(false);
    // Mirroring maps x to left + right - x, which also swaps the two edges. In a bar from 0 to
    // 300, a box from 281 to 297 would go to 3 to 19.
    EXPECT_EQ(rtl.left, bar.left + bar.right - ltr.right);
    EXPECT_EQ(rtl.right, bar.left + bar.right - ltr.left);
    EXPECT_EQ(rtl.top, ltr.top);
  }
  // The side utility window's vertical bar keeps its layout through the interface call.
  RgnHandle ltr = NewRgn(), rtl = NewRgn();
  GetThemeWindowRegion(9, &content, 1, nullptr, kBoxes, 2, ltr);
  SetLayoutRightToLeft(true);
  GetThemeWindowRegion(9, &content, 1, nullptr, kBoxes, 2, rtl);
  // The call must leave the global direction as it found it, even though this window kind's result
  // does not depend on it.
  EXPECT_TRUE(IsLayoutRightToLeft());
  SetLayoutRightToLeft(false);
  EXPECT_EQ((*rtl)->rgnBBox.left, (*ltr)->rgnBBox.left);
  EXPECT_EQ((*rtl)->rgnBBox.right, (*ltr)->rgnBBox.right);
  DisposeRgn(ltr);
  DisposeRgn(rtl);
}

TEST_F(Windows, CrowdedBarLeavesOutZoomAndThenCollapse) {
  AddWidgets(1);
  // A bar 20 pixels wide cannot take three 16-pixel boxes. Close shrinks to half its cell, 8, and
  // the other two come back with no width.
  const Rect bar{0, 0, 24, 20};
  const Rect close = Widget(bar, 0), zoom = Widget(bar, 1), collapse = Widget(bar, 2);
  EXPECT_GT(close.right, close.left);  // the close box is always placed, halved
  EXPECT_EQ(close.right - close.left, 8);
  EXPECT_EQ(zoom.right, zoom.left);
  EXPECT_EQ(collapse.right, collapse.left);
}

TEST_F(Windows, InactiveCloseRegionNeedsTheInactiveCell) {
  AddCell("tico", 0x1C01, 16, 14, 0);
  const Rect content{30, 10, 230, 310};
  const uint32_t attributes = kThemeWindowCloseBox | kThemeWindowTitle;
  const Rect active = Region(0, content, 1, attributes, 2);
  EXPECT_GT(active.right, active.left);
  Rect inactive = Region(0, content, 0, attributes, 2);
  // A region counts as empty when either dimension is zero or reversed, so both are accepted.
  EXPECT_TRUE(inactive.right <= inactive.left || inactive.bottom <= inactive.top);
  // The cell is added after a lookup has already missed it, so a miss must not be remembered past
  // this point.
  AddCell("tico", 0x1C00, 16, 14, 0);
  inactive = Region(0, content, 0, attributes, 2);
  EXPECT_GT(inactive.right, inactive.left);
}

TEST_F(Windows, DragRegionReachesTheTopWithSettingN) {
  const Rect content{30, 10, 230, 310};  // widths 24, 4, 4, 4
  // The bar is 24 high above content starting at 30, so its top is 6. The drag region normally
  // begins 4 lower, at 10, and the setting below brings it up to 6.
  EXPECT_EQ(Region(0, content, 1, kThemeWindowTitle, 5).top, 30 - 24 + 4);
  Add("tstg", 0, "N", 2);
  EXPECT_EQ(Region(0, content, 1, kThemeWindowTitle, 5).top, 30 - 24);
  const Rect untitled = Region(0, content, 1, 0, 0);
  EXPECT_EQ(untitled.right, untitled.left);  // no title: no title bar
}

TEST_F(Windows, ResizeBandsFollowTheSideWidths) {
  const struct {
    int16_t side, right;
    int16_t band;
  } kCases[] = {{2, 20, 2}, {2, 30, 3}, {0, 20, 1}, {6, 40, 6}};
  // The band depends on the window's width as well as on the side width: with sides of 2, content
  // 10 wide gives a band of 2 and content 20 wide a band of 3.
  for (const auto& c : kCases) {
    SetWidths(5, Rect{c.side, c.side, c.side, c.side});
    const Rect content{10, 10, 25, c.right};
    const int16_t right = static_cast<int16_t>(c.right + c.side);
    // Halfway between content top 10 and bottom 25, clear of the corners, so that only the right
    // edge can answer.
    const int16_t mid = 17;
    // The right edge is exclusive. In the second case it is 30 + 2 = 32, so the band covers 29 to
    // 31, and 28, tried next, is already outside.
    EXPECT_EQ(HitTestWindowEdges(Point{mid, static_cast<int16_t>(right - c.band)}, 5, kThemeWindowResizable, &content), 4)
        << c.side << " " << c.right;
    EXPECT_EQ(HitTestWindowEdges(Point{mid, static_cast<int16_t>(right - c.band - 1)}, 5, kThemeWindowResizable, &content),
              0)
        << c.side << " " << c.right;
    EXPECT_EQ(HitTestWindowEdges(Point{mid, static_cast<int16_t>(right - 1)}, 5, 0, &content), 0);
  }
}

TEST_F(Windows, HitOrderPrefersTheBoxesOverTheTitle) {
  AddWidgets(1);
  const Rect content{30, 10, 230, 310};
  const Rect close = Region(0, content, 1, kBoxes, 2);
  int16_t code = -1;
  // This point lies in the close box and also in the title bar, so the order in which the parts
  // are tried decides the code.
  ASSERT_TRUE(IxelGetThemeWindowRegionHit(0, &content, 1, nullptr, kBoxes,
                                          Point{static_cast<int16_t>(close.top + 2), static_cast<int16_t>(close.left + 2)},
                                          &code));
  EXPECT_EQ(code, 2);
  IxelGetThemeWindowRegionHit(0, &content, 1, nullptr, kBoxes, Point{20, 100}, &code);
  EXPECT_EQ(code, 1);
  IxelGetThemeWindowRegionHit(0, &content, 1, nullptr, kBoxes, Point{100, 100}, &code);
  EXPECT_EQ(code, 33);
  // Point takes the vertical value first: 300 is below the content's bottom at 230 and its border,
  // so no part is hit.
  EXPECT_FALSE(IxelGetThemeWindowRegionHit(0, &content, 1, nullptr, kBoxes, Point{300, 100}, &code));
}

TEST_F(Windows, BackEndGetsTheWidthsAndThePlatformValues) {
  ThemeFrameWidths rec{{20, 3, 4, 5}, {6, 6, 0, 0}, 2, 1};
  Add("twsh", 0, &rec, sizeof rec);
  IxelWindowRecord window{};
  window.frameVariant = 0;
  const Rect content{50, 40, 250, 340};
  IxelApplyThemeWindowFrame(&window, &content, 0);
  // The record's widths are top 20, left 3, bottom 4, right 5. The shadow adds 1 below and 2 at
  // the right, giving 4 + 1 = 5 and 5 + 2 = 7.
  const int16_t expected[9] = {20, 3, 5, 7, 6, 6, 0, 0, 0};  // the shadow widens right and bottom
  for (int i = 0; i < 9; ++i) EXPECT_EQ(window.frameSettings[i], expected[i]) << i;
  // The window record is on the stack, so its shadow has to be released by hand.
  DisposeWindowShadow(&window);
}

TEST_F(Windows, TitleIconWithoutACellIsTheSystemIconOfTheThemeFolder) {
  testsupport::CurrentDrawingPort port(300, 120);
  AddWidgets(1);
  const Rect content{30, 10, 110, 290};
  const Rect icon = Region(0, content, 1, kBoxes, 8);
  ASSERT_GT(icon.right - icon.left, 4);
  const int cx = (icon.left + icon.right) / 2, cy = (icon.top + icon.bottom) / 2;
  // Search the theme folder only.
  const uint8_t settings[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  Add("tstg", 3, settings, sizeof settings);
  IxelDrawThemeTitleBarWidget(0, &content, 1, nullptr, kBoxes, 3);
  // Drawn once before the picture exists, to show that the colour tested below does not come from
  // anything else.
  const uint32_t before = themetest::Pixel(port.get(), cx, cy);
  testsupport::Image png;
  png.width = png.height = 8;
  // One solid opaque colour, so the centre pixel is the same however the 8 by 8 picture is scaled
  // to the icon.
  png.pixels.assign(64, 0xFF20A040);
  ASSERT_TRUE(testsupport::WritePng(Themes() + "/T/SysIcnTitle.png", png));
  IxelDrawThemeTitleBarWidget(0, &content, 1, nullptr, kBoxes, 3);
  EXPECT_NE(before, 0x20A040u);
  EXPECT_EQ(themetest::Pixel(port.get(), cx, cy), 0x20A040u);
  // Just past the icon's right edge, to show that the picture stays inside its rectangle.
  EXPECT_NE(themetest::Pixel(port.get(), icon.right + 1, cy), 0x20A040u);
}
