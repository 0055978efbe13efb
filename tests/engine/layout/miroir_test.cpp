// Mirrored drawing: the state a page selects and the wrappers that mirror x about it.
#include <gtest/gtest.h>

#include "engine/drawing/DessinMiroir.h"
#include "engine/drawing/FormesTournees.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelPen.h"

namespace {

class Miroir : public ScoreFixture {
 protected:
  PageSetup ps{};
  void SetUp() override {
    MakeScore(1);
    InitReglagesPage(&ps, 0);
    Rect imprimable{0, 0, 800, 600};
    ASSERT_EQ(AjoutePageMiseEnPage(score, &ps, &imprimable), 0);
    // The mirror is about the middle of this area, left 50 to right 550. The sum kept is 50 + 550
    // = 600, and a mirrored x is 600 - x.
    GetEntreeMiseEnPage(score, 0)->drawnPrintable = Rect{40, 50, 760, 550};
    (*score)->horizontalMirror = 1;
    (*score)->viewKind = 1;
  }
  void TearDown() override {
    // The page list hangs from the score, so it goes before the base class releases the score.
    LibereMiseEnPage(score);
    ScoreFixture::TearDown();
  }
};

TEST_F(Miroir, PagesSelectTheSumOfTheirPrintableArea) {
  struct Cas {
    int32_t viewKind;
    uint8_t mirror;
    int32_t page;
    bool on;
    int16_t sum;
  } cases[] = {
      {1, 1, 0, true, 600}, {2, 1, 0, true, 600},
      {0, 1, 0, false, 0},   // the scrolled view never mirrors
      {1, 0, 0, false, 0},  {1, 1, -1, false, 0}, {1, 1, 3, false, 0},
  };
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.viewKind * 100 + c.page);
    // A known state is planted first, so each case shows both that the selection replaces it and
    // that it hands back the former sum and flag, which a caller needs to restore them.
    RestaureMiroir(123, true);
    (*score)->viewKind = c.viewKind;
    (*score)->horizontalMirror = c.mirror;
    bool avant = false;
    EXPECT_EQ(SelectMiroirEntree(score, c.page, &avant), 123);
    EXPECT_TRUE(avant);
    EXPECT_EQ(IsDessinMiroir(), c.on);
    EXPECT_EQ(GetSommeMiroir(), c.sum);
    EXPECT_EQ(SigneDessinMiroir(), c.on ? -1 : 1);
  }
  ResetZoomGlobals();
  EXPECT_FALSE(IsDessinMiroir());
  EXPECT_EQ(GetSommeMiroir(), 0);
}

TEST_F(Miroir, WrappersMapTheAreaOntoItself) {
  bool avant;
  SelectMiroirEntree(score, 0, &avant);
  Rect r{40, 50, 760, 550};
  RectMiroir(&r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.right, 550);
  r = Rect{0, 100, 10, 150};
  // The edges change places as well as being mirrored, 600 - 150 = 450 and 600 - 100 = 500, so
  // left stays below right.
  RectMiroir(&r);
  EXPECT_EQ(r.left, 450);
  EXPECT_EQ(r.right, 500);
  int32_t a = 60, b = 90;
  IntervalleMiroir32(&a, &b);
  EXPECT_EQ(a, 510);
  EXPECT_EQ(b, 540);
  EXPECT_EQ(XMiroir(100), 500);

  testsupport::CurrentDrawingPort port;
  PenSize(3, 3);
  MoveToMiroirPlume(100, 10);
  Point p{};
  GetPen(&p);
  // The pen draws to the right of its position, so its width is taken off the mirrored x: 600 -
  // 100 - 3 = 497.
  EXPECT_EQ(p.h, 497);  // the stroke stays on the mirrored line's side
  MoveMiroir(20, 5);
  GetPen(&p);
  EXPECT_EQ(p.h, 477);
  EXPECT_EQ(p.v, 15);
  GetPenMiroir(&p);
  // Reading the pen back only mirrors it, 600 - 477 = 123; the pen width is not added again.
  EXPECT_EQ(p.h, 123);
  RestaureMiroir(0, false);
  MoveToMiroirPlume(100, 10);
  GetPen(&p);
  EXPECT_EQ(p.h, 100);
}

// The installed drawing captures nothing, so it leaves what it received in this global for the
// test to read.
struct CourbeVue {
  int32_t x1, x2, cx, y1;
  float parametre;
} gCourbe;

TEST_F(Miroir, LinkCurvesGoToTheInstalledDrawingWithTheirThreeXMirrored) {
  InstalleRappelsMiroir(RappelsMiroir{.dessineCourbeLiaison = [](int16_t, int32_t x1, int32_t y1, int32_t x2,
                                                                 int32_t, int32_t cx, float p, int32_t, int32_t) {
    gCourbe = CourbeVue{x1, x2, cx, y1, p};
  }});
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    RestaureMiroir(600, on);
    // With the sum at 600, x1 goes from 100 to 500 and cx from 200 to 400. The 300 of x2 is the
    // axis itself and stays.
    DessineCourbeLiaisonMiroir(2, 100, 7, 300, 7, 200, 0.5f, 20, 3);
    EXPECT_EQ(gCourbe.x1, on ? 500 : 100);
    EXPECT_EQ(gCourbe.x2, on ? 300 : 300);
    EXPECT_EQ(gCourbe.cx, on ? 400 : 200);
    EXPECT_EQ(gCourbe.y1, 7);
    EXPECT_FLOAT_EQ(gCourbe.parametre, 0.5f);
  }
  // An empty set of callbacks takes the test's drawing out again.
  InstalleRappelsMiroir(RappelsMiroir{});
}

// The turned moves drawn mirrored end where the unmirrored ones end, mirrored.
TEST_F(Miroir, TurnedMovesAreTheMirrorImageOfTheUnmirroredOnes) {
  testsupport::CurrentDrawingPort port;
  struct Cas {
    int16_t angle;
    float h, v, dh, dv;
  } cases[] = {{0, 100, 50, 20, 0}, {90, 100, 50, 20, 0}, {30, 120, 40, 15, -10}, {-135, 80, 90, 5, 25}};
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.angle);
    float tenu[2][2];
    // The same moves run unmirrored, then mirrored, and the raw pen position of each run is kept.
    // At angle 0 they end at 120 and at 600 - 120 = 480.
    for (int mode = 0; mode < 2; ++mode) {
      RestaureMiroir(600, mode == 1);
      MoveToRotationMiroir(c.h, c.v, c.angle, 150, 60);
      MoveRotationMiroir(c.dh, c.dv, c.angle);
      GetPenF(tenu[mode]);
      PointF retour{};
      // This undoes both the mirror and the turn, so both runs must give back the plain end point,
      // the start plus the move.
      GetPenRotationMiroir(c.angle, 150, 60, &retour);
      EXPECT_NEAR(retour.h, c.h + c.dh, 0.01f);
      EXPECT_NEAR(retour.v, c.v + c.dv, 0.01f);
    }
    EXPECT_NEAR(tenu[1][0], 600 - tenu[0][0], 0.01f);
    EXPECT_NEAR(tenu[1][1], tenu[0][1], 0.01f);
  }
  // A quarter turn about the centre takes a point right of it to above it.
  RestaureMiroir(0, false);
  // The point lies 10 to the right of the centre and lands 10 above it at 150, 50: y grows
  // downwards, and a positive angle turns anticlockwise.
  MoveToRotation(160, 60, 90, 150, 60);
  float pen[2];
  GetPenF(pen);
  EXPECT_NEAR(pen[0], 150, 0.01f);
  EXPECT_NEAR(pen[1], 50, 0.01f);
}

}  // namespace
