// Mirrored drawing: the state a page selects and the wrappers that mirror x about it.
#include <gtest/gtest.h>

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
    GetEntreeMiseEnPage(score, 0)->drawnPrintable = Rect{40, 50, 760, 550};
    (*score)->horizontalMirror = 1;
    (*score)->viewKind = 1;
  }
  void TearDown() override {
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
  EXPECT_EQ(p.h, 497);  // the stroke stays on the mirrored line's side
  MoveMiroir(20, 5);
  GetPen(&p);
  EXPECT_EQ(p.h, 477);
  EXPECT_EQ(p.v, 15);
  GetPenMiroir(&p);
  EXPECT_EQ(p.h, 123);
  RestaureMiroir(0, false);
  MoveToMiroirPlume(100, 10);
  GetPen(&p);
  EXPECT_EQ(p.h, 100);
}

}  // namespace
