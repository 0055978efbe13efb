// Screen and view units, the score's zoom setters and the text size at the zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

class ZoomUnits : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(2); }
  void ZoomScore(int16_t s) { (*score)->resolutionH = s; }
};

// The zoom is process-wide, so the first expectation holds only while nothing earlier in the run
// has set it. The later steps build on one another and must keep their order.
TEST(ZoomResolution, StoredNeverZeroAndTakenFromTheView) {
  EXPECT_EQ(GetZoomResolution(), 144);  // as at start
  EXPECT_EQ(SetZoomResolution(0), 144);  // the zoom it replaces
  EXPECT_EQ(GetZoomResolution(), 1);
  // Its callers put the old zoom back with what it returned.
  const int16_t avant = SetZoomResolution(72);
  EXPECT_EQ(avant, 1);
  SetZoomResolution(200);
  EXPECT_EQ(SetZoomResolution(avant), 200);
  EXPECT_EQ(GetZoomResolution(), 1);
  // This setter returns the zoom it has just stored, while SetZoomResolution returns the one it
  // replaced.
  EXPECT_EQ(SetZoomFromView(nullptr), 72);
  EXPECT_EQ(GetZoomResolution(), 72);
  // A zero divisor does not trap: a positive product saturates to the largest 32-bit value and a
  // zero product gives 0.
  EXPECT_EQ(MulDivRound(5, 7, 0), 2147483647);
  EXPECT_EQ(MulDivRound(0, 7, 0), 0);
}

TEST_F(ZoomUnits, ZoomFromViewIsZoomTimesScale) {
  ZoomScore(100);
  (*score)->viewScale = 0.5f;
  EXPECT_EQ(SetZoomFromView(score), 50);
  (*score)->viewScale = 0.001f;
  EXPECT_EQ(SetZoomFromView(score), 1);  // truncates to 0
}

// DocToScreen multiplies by zoom/72 and ScreenToDoc by 72/zoom. The back column starts from the
// rounded screen value, so a length need not come home: at 36, 1 point gives 1 pixel, and that
// pixel gives 2 points.
TEST(ZoomResolution, ScreenFamilyNeverGivesZero) {
  struct Cas {
    int16_t z;
    int32_t points, screen, back;
  } cases[] = {
      {36, 1, 1, 2},    // 0.5 rounds away from zero
      {36, -1, -1, -2},
      {12, -2, 1, 6},   // -0.33 rounds to 0: +1, whatever the sign
      {12, 0, 0, 0},
      {144, 10, 20, 10},
      {144, -10, -20, -10},
      {72, 1 << 25, 1 << 25, 1 << 25},
  };
  for (const Cas& c : cases) {
    SetZoomResolution(c.z);
    EXPECT_EQ(DocToScreen(c.points), c.screen) << c.z << " " << c.points;
    EXPECT_EQ(ScreenToDoc(c.screen), c.back) << c.z << " " << c.points;
  }
  SetZoomResolution(12);
  EXPECT_EQ(ScreenToDoc(-1), -6);
  SetZoomResolution(720);
  EXPECT_EQ(ScreenToDoc(-4), 1);
  Rect r{-1, 10, 20, 30};
  SetZoomResolution(144);
  EXPECT_EQ(DocToScreenRect16(&r), 60);
  EXPECT_EQ(r.top, -2);
  EXPECT_EQ(r.bottom, 40);
  // Single-precision product, double-precision 1/72.
  SetZoomResolution(100);
  EXPECT_EQ(DocToScreenF(0.1f),
            static_cast<float>(static_cast<double>(0.1f * 100.0f) * (1.0 / 72.0)));
  Rect s{1, 3, -3, 32767};
  // Halves go up here, not away from zero as in DocToScreen: 4.5 gives 5 but -4.5 gives -4. The
  // right edge would be 49150.5 and stops at the 16-bit limit.
  ScaleRect16(&s, 1.5f);
  EXPECT_EQ(s.top, 2);     // 1.5 goes up
  EXPECT_EQ(s.left, 5);
  EXPECT_EQ(s.bottom, -4); // -4.5 + 0.5 floors to -4
  EXPECT_EQ(s.right, 32767);  // kept in 16 bits
}

// At 72 dpi a length keeps the value the single-precision product gives it, small or large.
TEST(ZoomResolution, At72ALengthIsWhatTheProductGives) {
  SetZoomResolution(72);
  // 7456540 and 7456541 straddle 2^29 once multiplied by 72. The first gives 536870880, which a
  // float holds exactly; the second gives 536870952 and is stored as 536870976. Returning the
  // length untouched at 72 would therefore change results.
  for (const int32_t v : {1, -1, 4194303, -4194303, 4194304, -4194304, 7456540, 7456541, -7456541, 8000001,
                          123456789, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min() + 1}) {
    EXPECT_EQ(DocToScreen(v), MulDivRound(v, 72, 72)) << v;
    EXPECT_EQ(ScreenToDoc(v), MulDivRound(v, 72, 72)) << v;
  }
  EXPECT_NE(MulDivRound(7456541, 72, 72), 7456541);
}

// Halves go away from zero, as std::lround takes them, on both sides of 2^24.
TEST(ZoomResolution, TheNearestWholeUnitIsLroundsAnswer) {
  // 0.49999997f is the float just below 0.5: adding 0.5 to it in single precision would round up
  // to 1, where the answer is 0. 8388607.5f is the largest float that still has a half.
  for (const float v : {0.0f, 0.49999997f, 0.5f, -0.5f, 1.5f, 2.5f, -2.5f, 0.50000006f, 8388607.5f, -8388607.5f,
                        16777215.0f, 16777216.0f, -16777218.0f, 1.0e9f, -1.0e9f, 123.456f})
    EXPECT_EQ(ArrondiProche(v), static_cast<int32_t>(std::lround(v))) << v;
}

// Unlike the screen family, which turns a lost length into +1, this one keeps the sign: at 12, -2
// points are -0.33 and give -1. With the rule off the result stays 0.
TEST_F(ZoomUnits, ViewFamilyFollowsTheZeroRule) {
  struct Cas {
    int16_t s;
    bool rule;
    int32_t points, units;
  } cases[] = {
      {12, true, -2, -1},
      {12, false, -2, 0},
      {12, true, 2, 1},
      {12, true, 0, 0},
      {144, true, 5, 10},
      {36, true, -3, -2},
  };
  for (const Cas& c : cases) {
    ZoomScore(c.s);
    SetNonZeroRounding(c.rule);
    EXPECT_EQ(PointsToViewUnits(score, c.points), c.units) << c.s << " " << c.points;
  }
  SetNonZeroRounding(true);
  ZoomScore(288);
  EXPECT_EQ(ViewUnitsToPoints(score, 1), 1);
  SetNonZeroRounding(false);
  EXPECT_EQ(ViewUnitsToPoints(score, 1), 0);
  EXPECT_EQ(ViewUnitsToPoints(score, -2), -1);  // -0.5 rounds away from zero
  SetNonZeroRounding(true);
  EXPECT_EQ(PointsToViewUnits(nullptr, 10), 10);  // no score: 100 %
}

// One point is 1008 ticks. Ticks are rounded to whole points before the zoom applies: 161280 ticks
// are 160 points, then 320 units at 144.
TEST_F(ZoomUnits, TicksAndViewUnits) {
  struct Cas {
    int16_t s;
    bool rule;
    int32_t ticks, units;
  } cases[] = {
      {72, true, 10080, 10},
      {72, true, 40320, 40},
      {72, true, 5040, 5},
      {72, true, 503, 0},    // 0 points already: no zero rule
      {12, true, 1008, 1},   // 1 point, then 0.17 becomes +1
      {12, false, 1008, 0},
      {12, true, -1008, -1},
      {144, true, 161280, 320},
  };
  for (const Cas& c : cases) {
    ZoomScore(c.s);
    SetNonZeroRounding(c.rule);
    EXPECT_EQ(TicksToViewUnits(score, c.ticks), c.units) << c.s << " " << c.ticks;
  }
  SetNonZeroRounding(true);
  ZoomScore(72);
  EXPECT_EQ(ViewUnitsToTicks(score, 10), 10080);
  EXPECT_EQ(ViewUnitsToTicks(score, 1), 1008);
  EXPECT_EQ(ViewUnitsToTicks(score, 0), 0);
  // echelleNotes counts in thousandths, so 1500 stretches 40 units to 60. The score has bars 0 and
  // 1; 2 and -1 fall outside and get the plain conversion.
  Mesure(score, 1).echelleNotes = 1500.0f;
  EXPECT_EQ(TicksToViewUnitsInBar(score, 40320, 1), 60);
  EXPECT_EQ(TicksToViewUnitsInBar(score, 40320, 2), 40);  // past the table: unstretched
  EXPECT_EQ(TicksToViewUnitsInBar(score, 40320, -1), 40);
}

// The view kind decides what is stored beside resolutionH: kind 0 also writes scrollZoom, kind 1
// writes resolution, kind 2 writes neither. The fields are reset for each case because a kind
// leaves the others' values standing.
TEST_F(ZoomUnits, SetViewZoomClampsAndCountsChanges) {
  (*score)->measureCount = 2;
  struct Cas {
    int32_t mode;
    float zoom;
    int16_t current, scroll;
    float page;
  } cases[] = {
      {0, 5.0f, 12, 12, 72.0f},
      {0, 1000.0f, 800, 800, 72.0f},
      {0, 150.5f, 150, 150, 72.0f},
      {1, 99.5f, 99, 72, 99.5f},  // the page view keeps the fraction
      {2, 300.0f, 300, 72, 72.0f},
  };
  for (const Cas& c : cases) {
    (*score)->viewKind = c.mode;
    (*score)->resolutionH = 72;
    (*score)->scrollZoom = 72;
    (*score)->resolution = 72.0f;
    SetViewZoom(score, c.zoom);
    EXPECT_EQ((*score)->resolutionH, c.current) << c.zoom;
    EXPECT_EQ((*score)->scrollZoom, c.scroll) << c.zoom;
    EXPECT_EQ((*score)->resolution, c.page) << c.zoom;
  }
  (*score)->viewKind = 0;
  SetViewZoom(score, 100.0f);
  (*score)->recalcPending = 0;
  SetViewZoom(score, 100.0f);  // nothing changed: no recomputation
  EXPECT_EQ((*score)->recalcPending, 0);
  // 100.25 truncates to the 100 already stored, so comparing the integers alone would miss this
  // change.
  SetViewZoom(score, 100.25f);  // a fraction always counts as a change
  EXPECT_EQ((*score)->recalcPending & RecalculHorizontal, RecalculHorizontal);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    // A non-finite zoom is ignored and not clamped: infinity does not become 800.
    SetViewZoom(score, bad);
    EXPECT_EQ((*score)->resolutionH, 100);
    EXPECT_EQ((*score)->scrollZoom, 100);
  }
}

TEST_F(ZoomUnits, SetViewScaleIgnoresTinyChanges) {
  (*score)->viewScale = 1.0f;
  Mesure(score, 1).xDebut = 12345;  // stale until the layout runs again
  // A difference of 0.00005 is too small to count, so the planted 12345 survives. After 0.5 it is
  // overwritten and the two low pending bits are clear: the layout has been run again, not just
  // requested.
  SetViewScale(score, 1.00005f);
  EXPECT_EQ((*score)->viewScale, 1.0f);
  EXPECT_EQ(Mesure(score, 1).xDebut, 12345);
  SetViewScale(score, 0.5f);
  EXPECT_EQ((*score)->viewScale, 0.5f);
  EXPECT_NE(Mesure(score, 1).xDebut, 12345);
  EXPECT_EQ((*score)->recalcPending & 3, 0);
  EXPECT_EQ(GetViewScale(score), 0.5f);
}

TEST_F(ZoomUnits, TextSizeAtTheZoom) {
  testsupport::CurrentDrawingPort port;
  SetZoomResolution(144);
  // Size 0 counts as 12 points, and a null score means the global zoom: 12 x 144 / 72 = 24.
  SetTextSizeScaled(nullptr, 0);
  EXPECT_EQ(GetPortTextSizeF(), 24.0f);
  SetZoomResolution(1);
  SetTextSizeScaled(nullptr, 12);
  EXPECT_EQ(GetPortTextSizeF(), 1.0f);  // rounds to 0
  // With a score its own zoom applies, although the global one is still 1: 10 x 36 / 72 = 5.
  ZoomScore(36);
  SetTextSizeScaled(score, 10);
  EXPECT_EQ(GetPortTextSizeF(), 5.0f);
  SetTextFontSizeFace(score, 3, 20, 1);
  EXPECT_EQ(GetPortTextSizeF(), 10.0f);
}

class ZoomSteps72 : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(2); }
  PorteeHandle Staff(int16_t size, int32_t kind = 0, uint8_t shown = 1) {
    PorteeHandle s = AddStaff({}, kind);
    (*s)->fichier.SymbolDefaultSize = size;
    (*s)->shown = shown;
    return s;
  }
  // The percentages and the steps are parallel tables, so the index of a percentage finds its
  // step. -1 means the percentage is not in the table.
  static int16_t Step(int32_t percent) {
    for (int32_t j = 0; j < kNbPasZoom; ++j)
      if (kPourcentagesZoom[j] == percent) return ZoomSteps()[j];
    return -1;
  }
};

TEST_F(ZoomSteps72, WholeUnitsAtTheCommonSizeElseThePercentage) {
  Staff(72);
  Staff(72);
  ComputeZoomSteps(score);
  // With staves of 72, steps prefer multiples of 12, where the staff size itself scales to a
  // multiple of 12 units. 33 % is 23.76 and moves to 24; 15 % is 10.8, finds no multiple nearby
  // and is truncated to 10.
  EXPECT_EQ(Step(100), 72);
  EXPECT_EQ(Step(50), 36);
  EXPECT_EQ(Step(33), 24);
  EXPECT_EQ(Step(15), 10);  // no multiple of 12 in its range
  EXPECT_EQ(Step(800), 552);  // the first multiple above 750 %
  for (auto [pct, step] : {std::pair{100, 72}, {50, 36}, {5, 72}, {2000, 72}, {1200, 552}})
    EXPECT_EQ(ZoomStepForPercent(static_cast<int16_t>(pct)), step) << pct;
  // Stepping stops at the last step. A zoom that lies beyond the table, such as 600, goes to 72
  // and not to the nearest step.
  EXPECT_EQ(NextZoomStep(552, true), 552);
  EXPECT_EQ(NextZoomStep(72, true), Step(115));
  EXPECT_EQ(NextZoomStep(72, false), Step(85));
  EXPECT_EQ(NextZoomStep(600, false), 72);
}

TEST_F(ZoomSteps72, TheMostSharedShownPlainSizeDecides) {
  // Two shown plain staves of 48 beat one of 72; hidden, drum and unsized staves do not count.
  Staff(72);
  Staff(48);
  Staff(48);
  Staff(72, 2);
  Staff(72, 0, 0);
  Staff(72, 0, 0);
  // Counting all the staves, 72 would win by four to two. After the filter it has one against two,
  // so 48 decides and steps become multiples of 18, since 48 x 18 / 72 = 12.
  ComputeZoomSteps(score);
  EXPECT_EQ(Step(100), 72);
  EXPECT_EQ(Step(25), 18);
  EXPECT_EQ(Step(33), 23);  // 24 is no multiple of 18
  // No plain shown staff, or sizes of 0: as if 72.
  for (PorteeHandle s : staves) (*s)->kind = 2;
  ComputeZoomSteps(score);
  EXPECT_EQ(Step(33), 24);
  (*staves[1])->kind = 0;
  (*staves[1])->fichier.SymbolDefaultSize = 0;
  ComputeZoomSteps(score);
  EXPECT_EQ(Step(33), 24);
}

TEST_F(ZoomSteps72, PageViewScalesByTheScreenAndAlwaysGives72At100) {
  Staff(72);
  (*score)->viewKind = 1;
  SetDpiEcran(144);
  // On a 144 dpi screen finer steps qualify: 15 % gives 12 here, against 10 in the scroll view.
  ComputeZoomSteps(score);
  EXPECT_EQ(Step(15), 12);
  EXPECT_EQ(Step(50), 36);
  EXPECT_EQ(Step(100), 72);
  // An odd size and an absurd screen end too.
  SetDpiEcran(30000);
  (*staves[0])->fichier.SymbolDefaultSize = 7919;
  ComputeZoomSteps(score);
  EXPECT_EQ(Step(100), 72);
  // No usable multiple is found here, so 800 % is simply 8 x 72.
  EXPECT_EQ(Step(800), 576);
}

}  // namespace
