/*
 * Checks the geometry, hit testing, value conversion and drawing of theme scroll bars, sliders and
 * scroll bar arrows. A test fills in a ThemeTrackDrawInfo, often through Bar, then compares the
 * rectangles, parts or values that come back with numbers worked out from the bar's length.
 * Drawing goes to the fixture's port, whose pixels are read back where colour matters. The cases
 * lean towards the edges: an empty range, the full 32-bit range, a travel of one pixel, and
 * inactive or reversed bars.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ThemeTestSupport.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelThemeControls.h"

using themetest::Pixel;

namespace {

// Runs each test with a drawing port of 240 by 240 as a member, so the port exists before the test
// body draws and is destroyed with the fixture.
class Tracks : public themetest::EmptyTheme {
 protected:
  // Fields not set here stay zero, which means an active bar (enableState 0) without a view size.
  // Rect lists top, left, bottom, right, so {0, 16, 16, 216} is a bar 200 long and 16 thick.
  static ThemeTrackDrawInfo Bar(bool horizontal, Rect bounds, int32_t min, int32_t max, int32_t value) {
    ThemeTrackDrawInfo t{};
    t.kind = 0;
    t.bounds = bounds;
    t.min = min;
    t.max = max;
    t.value = value;
    t.attributes = horizontal ? kThemeTrackHorizontal : 0;
    return t;
  }
  testsupport::CurrentDrawingPort port{240, 240};
};

// Takes the horizontal position first, while Point itself stores the vertical one first.
Point At(int16_t h, int16_t v) { return Point{v, h}; }

}  // namespace

TEST_F(Tracks, ProportionalThumbAndEmptyRanges) {
  ThemeTrackDrawInfo t = Bar(true, {0, 16, 16, 216}, 0, 100, 0);
  // The thumb takes the view's share of the whole: 200 * 100 / (100 + 100) = 100 pixels.
  t.viewSize = 100;
  Rect thumb;
  GetTrackRects(&t, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(thumb.right - thumb.left, 100);
  t.value = 100;
  GetTrackRects(&t, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(thumb.right, 216);

  // max = min: a horizontal bar keeps a thumb of its thickness at the left, a vertical
  // one none; drawing divides by nothing.
  t = Bar(true, {0, 16, 16, 216}, 5, 5, 5);
  GetTrackRects(&t, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(thumb.left, 16);
  EXPECT_EQ(thumb.right, 32);
  t = Bar(false, {16, 0, 216, 16}, 5, 5, 5);
  GetTrackRects(&t, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(thumb.bottom - thumb.top, 0);
  // Nothing is compared here; the call has to return without dividing by the empty range.
  IxelDrawThemeTrack(&t, nullptr, nullptr, nullptr);
  int32_t value = 1;
  // With nothing to travel over, any offset has to give the single value of the range.
  IxelGetThemeTrackLiveValue(&t, 40, &value);
  EXPECT_EQ(value, 5);

  // The whole 32-bit range.
  t = Bar(false, {16, 0, 216, 16}, INT_MIN, INT_MAX, INT_MAX);
  // The span from INT_MIN to INT_MAX is 4294967295, which does not fit in 32 signed bits, and the
  // view size comes on top; the geometry needs wider arithmetic.
  t.viewSize = INT_MAX;
  GetTrackRects(&t, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(thumb.bottom, 216);
  // An offset of 1000 is far beyond a bar 200 long, so the result has to stop at the maximum.
  IxelGetThemeTrackLiveValue(&t, 1000, &value);
  EXPECT_EQ(value, INT_MAX);
  int32_t position = -1;
  IxelGetThemeTrackThumbPositionFromOffset(&t, 0, &position);
  EXPECT_GE(position, 0);
  IxelDrawThemeTrack(&t, nullptr, nullptr, nullptr);
}

TEST_F(Tracks, InactiveBarsAndTheReversedAttribute) {
  ThemeTrackDrawInfo t = Bar(true, {0, 16, 16, 216}, 0, 10, 0);
  t.attributes |= kThemeTrackRightToLeft;
  Rect thumb;
  GetTrackRects(&t, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(thumb.right, 216);  // active and reversed: the minimum at the right
  t.enableState = 1;
  GetTrackRects(&t, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(thumb.left, 16);    // inactive: placed by value, the reversal ignored
  // State 3 leaves a thumb without height even though the range is not empty, unlike state 1
  // above, which still places one.
  t = Bar(false, {16, 0, 216, 16}, 0, 10, 5);
  t.enableState = 3;
  GetTrackRects(&t, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(thumb.bottom, thumb.top);
}

TEST_F(Tracks, HitPartsOfBarsAndSliders) {
  ThemeTrackDrawInfo t = Bar(false, {16, 0, 216, 16}, 0, 10, 5);
  int16_t part = 0;
  EXPECT_TRUE(IxelHitTestThemeTrack(&t, At(8, 20), &part));
  EXPECT_EQ(part, kThemePartPageMin);
  EXPECT_TRUE(IxelHitTestThemeTrack(&t, At(8, 210), &part));
  EXPECT_EQ(part, kThemePartPageMax);
  // Reversal swaps the two page parts: the same point above the thumb now pages towards the
  // maximum.
  t.attributes |= kThemeTrackRightToLeft;
  IxelHitTestThemeTrack(&t, At(8, 20), &part);
  EXPECT_EQ(part, kThemePartPageMax);
  EXPECT_FALSE(IxelHitTestThemeTrack(&t, At(40, 20), &part));
  // A miss also clears part, which still held the value of the hit before.
  EXPECT_EQ(part, 0);

  ThemeTrackDrawInfo s{};
  s.kind = 2;
  s.bounds = {10, 10, 40, 210};
  s.max = 100;
  s.attributes = kThemeTrackHorizontal;
  Rect bounds;
  GetTrackRects(&s, &bounds, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The value is 0, so h = 200 is far from the thumb's own place. The line is taken from the
  // bounds GetTrackRects reports, which need not equal those passed in.
  EXPECT_TRUE(IxelHitTestThemeTrack(&s, At(200, static_cast<int16_t>(bounds.top + 1)), &part));
  EXPECT_EQ(part, kThemePartThumb);  // anywhere in a slider
}

TEST_F(Tracks, LiveValueOfAOnePixelTravelIsTheMinimum) {
  // The travel is 17 - 16 = 1 pixel. An offset of 1 covers all of it and still gives the minimum,
  // 3; reversed, it gives 9, the value at that same left end.
  ThemeTrackDrawInfo t = Bar(true, {0, 16, 16, 33}, 3, 9, 4);  // 17 long, thumb 16
  int32_t value = 0;
  IxelGetThemeTrackLiveValue(&t, 1, &value);
  EXPECT_EQ(value, 3);
  t.attributes |= kThemeTrackRightToLeft;
  IxelGetThemeTrackLiveValue(&t, 1, &value);
  EXPECT_EQ(value, 9);
}

TEST_F(Tracks, ArrowsUnderTheMouseAndPressed) {
  AddCell("tico", 0x0001, 16, 16, 0xFF0000);  // up arrow active
  AddCell("tico", 0x0002, 16, 16, 0x0000FF);  // pressed
  AddCell("tico", 0x0004, 16, 16, 0x00FF00);  // under the mouse
  const Rect bar{0, 0, 200, 16};
  // One press byte for each look of the first arrow. 0x01 alone shows it pressed, the same bit
  // with 0x80 shows it under the mouse, and 0xC0, which lacks the 0x01 bit, leaves it active.
  const struct {
    uint8_t press;
    uint32_t first;
  } kCases[] = {{0, 0xFF0000}, {0x81, 0x00FF00}, {0x01, 0x0000FF}, {0xC0, 0xFF0000}};
  for (const auto& c : kCases) {
    Rect track;
    IxelDrawThemeScrollBarArrows(&bar, 0, c.press, 0, &track);
    EXPECT_EQ(Pixel(port.get(), 8, 8), c.first) << int(c.press);
    // Each arrow takes a square as long as the bar is thick, so the track runs from 16 to 200 - 16
    // = 184.
    EXPECT_EQ(track.top, 16);
    EXPECT_EQ(track.bottom, 184);
  }
  int16_t part = 0;
  EXPECT_TRUE(IxelHitTestThemeScrollBarArrows(&bar, 0, 0, 0, At(8, 195), nullptr, &part));
  EXPECT_EQ(part, kThemePartSecondArrow);
  EXPECT_FALSE(IxelHitTestThemeScrollBarArrows(&bar, 0, 0, 0, At(8, 100), nullptr, &part));
}

TEST_F(Tracks, HandDrawnThemeDrawsNoArrows) {
  WriteTheme("H", "#~DRAWBYHAND 1\n");
  ASSERT_EQ(SetCurrentTheme("H"), 1);
  Rect all = port.get()->portRect;
  // Colour 30 is white. The port is painted first so that anything the arrows drew would show as
  // another colour.
  ForeColor(30);
  PaintRect(&all);
  const Rect bar{0, 0, 200, 16};
  DrawThemeScrollBarArrows(&bar, 0, 0, 0, nullptr);
  // Every third pixel each way is enough to catch an arrow: 67 lines of 6 samples, and the first
  // wrong one ends the test.
  for (int y = 0; y < 200; y += 3)
    for (int x = 0; x < 16; x += 3) ASSERT_EQ(Pixel(port.get(), x, y), 0xFFFFFFu);
}
