/*
 * Checks the arithmetic of long rectangles, their narrowing to 16-bit rectangles and regions, and
 * the random helper, against worked numbers. LongRect initialisers read left, right, top, bottom,
 * and LongPoint gives the horizontal value first. The tests stand alone: the one that needs a
 * drawing port makes its own, and the random one sets its seed.
 */
#include <gtest/gtest.h>

#include "engine/utils/EngineUtils.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

bool Egaux(const LongRect& a, const LongRect& b) { return EqualLongRect(&a, &b); }

TEST(RectanglesLongs, IntersectionUnionAndEdges) {
  struct Cas {
    LongRect a, b;
    bool coupe;
    LongRect sortie;
  };
  // The first pair shares only the edge at 10 and does not count as an overlap; the second
  // overlaps from 9 to 10.
  const Cas cas[] = {
      {{0, 10, 0, 10}, {10, 20, 0, 10}, false, {0, 0, 0, 0}},  // touching only
      {{0, 10, 0, 10}, {9, 20, 0, 10}, true, {9, 10, 0, 10}},
      {{0, 10, 0, 10}, {5, 5, 0, 10}, false, {0, 0, 0, 0}},    // an empty b
      {{-5, 5, -5, 5}, {-10, 10, 0, 1}, true, {-5, 5, 0, 1}},
  };
  for (const Cas& c : cas) {
    // Starting from 1, 2, 3, 4 shows that a failed intersection still writes zeros.
    LongRect out{1, 2, 3, 4};
    EXPECT_EQ(SectLongRect(&c.a, &c.b, &out), c.coupe);
    EXPECT_TRUE(Egaux(out, c.sortie));
    EXPECT_EQ(SectLongRect(&c.a, &c.b, nullptr), c.coupe);
  }
  LongRect vide{10, 10, 0, 5}, autre{3, 1, 0, 0}, u{};
  EXPECT_TRUE(EmptyLongRect(&vide));
  const LongRect plein{0, 1, 0, 1};
  EXPECT_FALSE(EmptyLongRect(&plein));
  // With an empty operand the union is the other rectangle as it stands, even an inverted one
  // (left 3, right 1).
  UnionLongRect(&vide, &autre, &u);
  EXPECT_TRUE(Egaux(u, autre));
  const LongRect a{0, 10, 0, 10}, b{5, 20, -5, 3};
  UnionLongRect(&a, &b, &u);
  EXPECT_TRUE(Egaux(u, LongRect{0, 20, -5, 10}));
  const LongRect bord{0, 10, 0, 5};
  // Right and bottom edges count as inside here: 10 is in, 11 is out.
  EXPECT_TRUE(PtInLongRect(LongPoint{10, 5}, &bord));
  EXPECT_FALSE(PtInLongRect(LongPoint{11, 5}, &bord));
}

TEST(RectanglesLongs, ClampsScalesAndOffsets) {
  const LongRect large{-40000, 40000, 0, 10};
  Rect r{};
  EXPECT_FALSE(LongRectToRect16(&large, &r));
  EXPECT_EQ(r.left, -32767);
  EXPECT_EQ(r.right, 32767);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 10);
  const LongRect petit{-3, 3, 1, 7};
  EXPECT_TRUE(LongRectToRect16(&petit, &r));
  LongRect s = petit;
  // Halves are cut toward zero: -3 gives -1, not -2, and 7 gives 3.
  ScaleLongRect(&s, 0.5f);
  EXPECT_TRUE(Egaux(s, LongRect{-1, 1, 0, 3}));
  EXPECT_FALSE(OffsetLongRect(&s, 0, 0));
  EXPECT_TRUE(Egaux(s, LongRect{-1, 1, 0, 3}));
  EXPECT_TRUE(OffsetLongRect(&s, 2, -1));
  EXPECT_TRUE(Egaux(s, LongRect{1, 3, -1, 2}));
  LongRect p{};
  LongPt2LongRect(LongPoint{10, 2}, LongPoint{4, 8}, &p);
  EXPECT_TRUE(Egaux(p, LongRect{4, 10, 2, 8}));
}

// The bridges to the toolkit: a region of a rectangle past 16 bits is the clamped one, and a
// point goes to local coordinates and back through the port's origin.
TEST(RectanglesLongs, RegionsAndPointsThroughThePort) {
  testsupport::CurrentDrawingPort port;
  const LongRect large{-40000, 40, 5, 50000};
  RgnHandle rgn = LongRectToRegion(&large);
  ASSERT_NE(rgn, nullptr);
  EXPECT_EQ((*rgn)->rgnBBox.left, -32767);
  EXPECT_EQ((*rgn)->rgnBBox.right, 40);
  EXPECT_EQ((*rgn)->rgnBBox.top, 5);
  EXPECT_EQ((*rgn)->rgnBBox.bottom, 32767);
  DisposeRgn(rgn);
  SetOrigin(100, -20);
  LongPoint p{130, 10};
  GlobalToLocalLong(&p);
  LongPoint retour = p;
  LocalToGlobalLong(&retour);
  EXPECT_TRUE(EqualLongPoint(retour, LongPoint{130, 10}));
  SetOrigin(0, 0);
}

TEST(RectanglesLongs, RandomInItsRange) {
  SetRandomSeed(12345);
  for (int i = 0; i < 2000; ++i) {
    const int16_t x = RandomEntre(0, 10);
    ASSERT_GE(x, 0);
    ASSERT_LE(x, 9);
  }
  // The upper bound is excluded, so -3 to -2 leaves only -3; an empty range gives its lower bound.
  EXPECT_EQ(RandomEntre(5, 5), 5);
  EXPECT_EQ(RandomEntre(-3, -2), -3);
}

}  // namespace
