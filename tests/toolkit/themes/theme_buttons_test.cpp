/*
 * Checks the rectangles of themed buttons, the cell chosen for a check box, and how labels are
 * called. Tests draw into a small port and read pixels back, or pass CountLabel, which keeps the
 * last label rectangle and a running count in globals. As the globals outlive a test, the count
 * has to be reset before it is used.
 */
#include <gtest/gtest.h>

#include <string>

#include "ThemeTestSupport.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelThemeButtons.h"

using themetest::Pixel;

namespace {

class Buttons : public themetest::EmptyTheme {
 protected:
  // Paints the port white, so later pixels come from the test's own drawing.
  void Clear() {
    Rect all = port.get()->portRect;
    ForeColor(30);
    PaintRect(&all);
  }
  testsupport::CurrentDrawingPort port{120, 60};
};

int gLabels = 0;
Rect gLabelRect;
// Copies the rectangle, because the pointer is only sure to hold during the call.
void CountLabel(const Rect* r, int32_t, const ThemeButtonRecord*, void*, int16_t, Boolean) {
  ++gLabels;
  gLabelRect = *r;
}

}  // namespace

TEST_F(Buttons, PushButtonBoundsWithoutThemeMargins) {
  const Rect b{10, 10, 30, 90};
  Rect plain, withDefault, content;
  ThemeButtonRecord rec{1, 0, 0};
  IxelGetThemeButtonBackgroundBounds(&b, 0, &rec, &plain);
  // The default ring adds one pixel on each side, but only while the state is not 0.
  rec.adornment = 1;
  IxelGetThemeButtonBackgroundBounds(&b, 0, &rec, &withDefault);
  EXPECT_EQ(withDefault.left, plain.left - 1);
  EXPECT_EQ(withDefault.top, plain.top - 1);
  EXPECT_EQ(withDefault.right, plain.right + 1);
  EXPECT_EQ(withDefault.bottom, plain.bottom + 1);
  rec.state = 0;  // an inactive default button has no ring
  IxelGetThemeButtonBackgroundBounds(&b, 0, &rec, &withDefault);
  EXPECT_EQ(withDefault.left, plain.left);
  // Without margins in the theme the content reaches 4 pixels beyond the bounds: 10 - 4 = 6 and 90
  // + 4 = 94.
  IxelGetThemeButtonContentBounds(&b, 0, &rec, &content);
  EXPECT_EQ(content.left, 6);
  EXPECT_EQ(content.top, 6);
  EXPECT_EQ(content.right, 94);
  EXPECT_EQ(content.bottom, 34);
  // Check boxes leave the box and 4 pixels at the left.
  IxelGetThemeButtonContentBounds(&b, 1, &rec, &content);
  EXPECT_EQ(content.left, 10 + 12 + 4);
  IxelGetThemeButtonContentBounds(&b, 19, &rec, &content);
  EXPECT_EQ(content.left, 10 + 8 + 4);
}

TEST_F(Buttons, CheckBoxCellsByValueAndState) {
  const Rect b{10, 10, 30, 90};  // box of 12 at (10, 14)
  const struct {
    int16_t state, value;
    bool cells;
    uint32_t box;
  } kCases[] = {
      {1, 2, true, 0xFF0000},   // mixed draws the off cell
      {1, 1, true, 0x0000FF},   // on
      {0, 0, false, 0xFFFFFF},  // inactive without cells: the erased box only
      {0, 0, true, 0x00FF00},   // inactive with cells: the inactive cell
  };
  for (const auto& c : kCases) {
    // Loading the theme again drops the cells of the previous case, which would otherwise be found
    // in the case without cells.
    DisposeCurrentTheme();
    ASSERT_EQ(SetCurrentTheme("T"), 1);
    if (c.cells) {
      AddCell("tico", 0x2101, 12, 12, 0xFF0000);
      AddCell("tico", 0x2201, 12, 12, 0x0000FF);
      AddCell("tico", 0x2100, 12, 12, 0x00FF00);
    }
    Clear();
    // The box area is blackened first. White there afterwards proves that the button erased it,
    // which a white start could not show.
    ForeColor(33);
    Rect box{14, 10, 26, 22};
    PaintRect(&box);
    ThemeButtonRecord rec{c.state, c.value, 0};
    IxelDrawThemeButton(&b, 1, &rec, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Pixel(port.get(), 15, 20), c.box) << c.state << " " << c.value << " " << c.cells;
  }
}

// An unsupported kind is reported on standard output, hence the capture, and the label is still
// drawn once.
TEST_F(Buttons, UnsupportedKindReportsAndStillCallsTheLabel) {
  const Rect b{10, 10, 30, 90};
  ThemeButtonRecord rec{1, 0, 0};
  gLabels = 0;
  testing::internal::CaptureStdout();
  IxelDrawThemeButton(&b, 6, &rec, nullptr, nullptr, CountLabel, nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("IxelDrawThemeButton : type non supporte"), std::string::npos);
  EXPECT_EQ(gLabels, 1);
}

TEST_F(Buttons, PressedPushButtonLabelMovesByOnePixel) {
  const Rect b{10, 10, 30, 90};
  ThemeButtonRecord rec{1, 0, 0};
  IxelDrawThemeButton(&b, 0, &rec, nullptr, nullptr, CountLabel, nullptr);
  const Rect normal = gLabelRect;
  rec.state = 2;
  IxelDrawThemeButton(&b, 0, &rec, nullptr, nullptr, CountLabel, nullptr);
  // The pressed label shifts down and right together, by one pixel each.
  EXPECT_EQ(gLabelRect.left, normal.left + 1);
  EXPECT_EQ(gLabelRect.top, normal.top + 1);
  // The vector face: a grey body inside the bounds.
  EXPECT_EQ(Pixel(port.get(), 50, 20), 0xC0C0C0u);
}

TEST_F(Buttons, PopupArrowRectFromTheCellAndItsMargin) {
  const Rect b{10, 10, 30, 90};
  ThemeButtonRecord rec{1, 0, 0};
  Rect arrow;
  GetPopupArrowRect(&b, &rec, &arrow);  // 11 wide, margins of -1
  EXPECT_EQ(arrow.left, 90 - 11 + 1);
  EXPECT_EQ(arrow.right, 89);
  EXPECT_EQ(arrow.top, 11);
  AddCell("tico", 0x2601, 9, 13, 0);
  const Rect margin{0, 4, 0, 6};
  Add("trct", 1, &margin, sizeof margin);
  // Both sides are measured from the button's right edge, 90. The left is 90 less the cell width 9
  // and the left margin 4, so 77; the right is 90 plus the right margin 6. Margins of -1 give 80
  // and 89 in the same way.
  GetPopupArrowRect(&b, &rec, &arrow);
  EXPECT_EQ(arrow.left, 90 - 9 - 4);
  EXPECT_EQ(arrow.right, 96);
}
