// Rotated rectangles, the rotation handle's limit, unit conversions and line styles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/drawing/FormesTournees.h"
#include "engine/layout/PageLayout.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextMode.h"

namespace {

using drawingtest::WhitePort;

// Vertical goes in the high 16 bits, horizontal in the low: Pack(20, 10) is 0x000A0014. The
// uint16_t casts keep a negative h from spreading its sign into the vertical half.
int32_t Pack(int16_t h, int16_t v) { return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(v)) << 16) | static_cast<uint16_t>(h)); }

// An inch is 72 points or 254 tenths, yet the expected tenths are multiples of 5: 254 gives 255,
// 127 gives 125 and 3.5 gives 5. The way back rounds to a whole point, 2.83 giving 3.
TEST(FormesTournees, PointsAndTenthsOfAMillimetre) {
  struct Cas {
    int16_t points, tenths;
  } cas[] = {{72, 255}, {0, 0}, {1, 5}, {36, 125}};
  for (const Cas& c : cas) EXPECT_EQ(PointsVersDixiemesMm(c.points), c.tenths) << c.points;
  EXPECT_EQ(DixiemesMmVersPoints(254), 72);
  EXPECT_EQ(DixiemesMmVersPoints(0), 0);
  EXPECT_EQ(DixiemesMmVersPoints(10), 3);
}

// Screen y grows downwards, so a counter-clockwise quarter turn takes a point right of the centre
// to a smaller y, and the vector (10, 0) to (0, -10).
TEST(FormesTournees, RotationIsCounterClockwiseAboutTheCentre) {
  RectLong32 r{0, 0, 100, 100};
  PointLong32 p{100, 50};  // right of the centre
  TournePointRect(90, &r, &p);
  EXPECT_EQ(p.x, 50);
  EXPECT_NEAR(p.y, 0, 1);  // up on the screen
  PointF v;
  TourneVecteur(90, &v, 10, 0);
  EXPECT_NEAR(v.h, 0, 1e-4);
  EXPECT_NEAR(v.v, -10, 1e-4);
}

TEST(FormesTournees, AngleZeroIsThePlainRectangle) {
  Rect r{10, 20, 30, 60};
  Rect b;
  RectEnglobantTourneF(&r, 0, &b);
  EXPECT_EQ(b.left, 20);
  EXPECT_EQ(b.bottom, 30);
  RgnHandle rgn = RegionRectTournee(&r, 0);
  EXPECT_EQ((*rgn)->rgnBBox.left, 20);
  EXPECT_EQ((*rgn)->rgnBBox.right, 60);
  DisposeRgn(rgn);
  EXPECT_TRUE(PtInRectAngle(Pack(20, 10), &r, 0));
  // The right edge is outside: x 60 misses, while the top left corner (20, 10) hits.
  EXPECT_FALSE(PtInRectAngle(Pack(60, 10), &r, 0));
}

TEST(FormesTournees, QuarterTurnSwapsTheSidesAndMovesTheHits) {
  ASSERT_TRUE(IsUnicodeTextMode());
  WhitePort port(200, 200);
  Rect r{90, 60, 110, 140};  // 80 wide, 20 high, centre (100, 100)
  Rect b;
  RectEnglobantTourneF(&r, 90, &b);
  EXPECT_NEAR(b.left, 90, 1);
  EXPECT_NEAR(b.right, 110, 1);
  EXPECT_NEAR(b.top, 60, 1);
  EXPECT_NEAR(b.bottom, 140, 1);
  // This point lies 35 above the centre, inside only once the long side stands upright; (65, 100)
  // is the reverse case.
  EXPECT_TRUE(PtInRectAngle(Pack(100, 65), &r, 90));
  EXPECT_FALSE(PtInRectAngle(Pack(65, 100), &r, 90));
  EXPECT_TRUE(PtInRectAngle(Pack(65, 100), &r, 0));
  PaintRectAngle(&r, 90);
  // The painted shape must agree with the hit test: ink near the top end of the upright bar, none
  // where the unturned bar's left end would be.
  EXPECT_GT(port.Ink(Rect{62, 95, 70, 105}), 40);
  EXPECT_EQ(port.Ink(Rect{95, 62, 105, 70}), 0);
}

TEST(FormesTournees, LongHitTestFarAwayIsFalse) {
  // Coordinates of 100000 do not fit the 16-bit Rect, hence the 32-bit types.
  RectLong32 r{100000, 100000, 100040, 100020};
  EXPECT_TRUE(PtInRectLongAngle(PointLong32{100010, 100010}, &r, 0));
  EXPECT_FALSE(PtInRectLongAngle(PointLong32{0, 100010}, &r, 0));
  EXPECT_FALSE(PtInRectLongAngle(PointLong32{0, 100010}, &r, 30));
}

// The limit is the whole span, half on either side of zero: with 90, angles stay within 45 and
// 315. 300 counts as -60 and stops at -45, which is 315; 200 is -160 and stops there too. A limit
// of 360 leaves 300 alone.
TEST(FormesTournees, HandleAngleLimit) {
  struct Cas {
    int32_t angle;
    int16_t limit, expected;
  } cas[] = {{60, 90, 45}, {300, 90, 315}, {30, 90, 30}, {340, 90, 340},
             {180, 90, 45}, {200, 90, 315}, {300, 360, 300}};
  for (const Cas& c : cas) EXPECT_EQ(LimiteAngleRotation(c.angle, c.limit), c.expected) << c.angle;
}

TEST(FormesTournees, DraggingTheHandleBelowTheCentreIsLimitedToo) {
  WhitePort port(400, 400);
  Point m;
  GetMouse(&m);
  // The rectangle centred on the mouse: the drag starts with no offset.
  Rect r{static_cast<int16_t>(m.v - 10), static_cast<int16_t>(m.h - 20), static_cast<int16_t>(m.v + 10),
         static_cast<int16_t>(m.h + 20)};
  // The mouse at 60 degrees around the centre, then at -60 (300).
  Point path[2] = {{static_cast<int16_t>(m.v - 87), static_cast<int16_t>(m.h + 50)},
                   {static_cast<int16_t>(m.v + 87), static_cast<int16_t>(m.h + 50)}};
  // Static, so the lambda can reach it without a capture; cleared because its contents would
  // outlive one run of the test.
  static std::vector<int16_t> seen;
  seen.clear();
  // The scripted mouse path has to be in place before DeplacePoignee starts following the mouse.
  SetSuiviSouris(path, 2);
  int16_t angle = 0;
  DeplacePoignee(nullptr, &r, &angle, [](void*, int16_t a) { seen.push_back(a); }, nullptr, 90);
  EXPECT_EQ(seen, (std::vector<int16_t>{45, 315}));
  EXPECT_EQ(angle, 315);
}

// Counts runs of inked columns in a band five pixels high around y. A run counts at its first
// column, so marks that touch count as one.
int32_t DotsAlong(const WhitePort& port, int y, int x0, int x1) {
  int32_t runs = 0;
  bool in = false;
  for (int x = x0; x < x1; x++) {
    bool ink = port.Ink(Rect{static_cast<int16_t>(y - 2), static_cast<int16_t>(x), static_cast<int16_t>(y + 3),
                             static_cast<int16_t>(x + 1)}) > 0;
    if (ink && !in) runs++;
    in = ink;
  }
  return runs;
}

TEST(FormesTournees, DottedLines) {
  WhitePort port(300, 40);
  LignePointillee(20, 20, 26, 20, 6);  // one dot size: nothing
  EXPECT_EQ(port.Ink(Rect{0, 0, 40, 300}), 0);
  LignePointillee(20, 20, 36, 20, 6);  // up to three: one dot on the start
  EXPECT_EQ(DotsAlong(port, 20, 0, 300), 1);
  EXPECT_GT(port.Ink(Rect{17, 17, 24, 24}), 0);
  EXPECT_EQ(port.Ink(Rect{15, 26, 25, 40}), 0);
  port.Clear();
  // 120 pixels at 12 per dot make 10 dots; one on the end point as well would make 11.
  LignePointillee(20, 20, 140, 20, 6);  // dots 12 apart
  EXPECT_EQ(DotsAlong(port, 20, 0, 300), 10);
}

TEST(FormesTournees, DashedLines) {
  WhitePort port(300, 40);
  // A period of 20 with a ratio of 0.5 inks 10 pixels and skips 10: dashes start at 10, 30, 50, 70
  // and 90, and x 23 to 26 falls in the first gap.
  LigneTirets(10, 20, 110, 20, 20, 0.5f, 2);
  EXPECT_EQ(DotsAlong(port, 20, 0, 300), 5);
  EXPECT_GT(port.Ink(Rect{18, 12, 23, 18}), 0);
  EXPECT_EQ(port.Ink(Rect{15, 23, 25, 27}), 0);
}

}  // namespace
