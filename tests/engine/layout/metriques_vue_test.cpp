// Staff metrics in view units, the stack of bands and the zoomed items' model rectangles.
#include <gtest/gtest.h>

#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Zoom.h"
#include "support/ScoreFixture.h"

namespace {

class MetriquesVue : public ScoreFixture {
 protected:
  void SetUp() override {
    // At a resolution of 72 one point is one view unit, so the expected values below can be read
    // as points.
    MakeScore(2);
    (*score)->resolutionH = 72;
  }
  PorteeHandle Staff(int16_t height, int32_t kind = 0, bool shown = true) {
    PorteeHandle s = AddStaff({}, kind);
    (*s)->fichier.SymbolDefaultSize = 72;
    (*s)->staffHeight = height;
    (*s)->baseLine = 30;
    (*s)->shown = shown ? 1 : 0;
    return s;
  }
};

TEST_F(MetriquesVue, LineSpacingByKindAndZoom) {
  struct Cas {
    int32_t kind;
    int16_t size, zoom;
    float echelle;
  } cases[] = {
      {TypePorteePlainChant, 72, 72, 8.0f},
      {0, 72, 72, 6.0f},
      {0, 72, 144, 12.0f},
      {0, 36, 72, 3.0f},
      {0, 0, 72, 0.0f},
  };
  // At zoom 72 an ordinary staff's spacing is a twelfth of its size, 72 / 12 = 6, and a plainchant
  // staff's a ninth, 8. Zoom 144 doubles it, and size 0 gives 0 without failing.
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.size);
    PorteeHandle s = Staff(60, c.kind);
    (*s)->fichier.SymbolDefaultSize = c.size;
    (*score)->resolutionH = c.zoom;
    SetViewMusicFontSizes(s);
    EXPECT_FLOAT_EQ((*s)->metriquesVue.echelle, c.echelle);
    EXPECT_EQ((*s)->metriquesVue.traitA, PointsToViewUnits(score, c.size) / 8);
    EXPECT_EQ((*s)->formesBande.ligneBaseVue, 30 * c.zoom / 72);
  }
  // A staff of no size still converts both ways through the scales of a 72-point staff.
  PorteeHandle vide = staves.back();
  // LongRect is written left, right, top, bottom, so this is 10 wide and 3 high. The height of 3
  // comes back as the 8-unit minimum, which shows that the zero size was not used as a divisor.
  const LongRect v{0, 10, 0, 3};
  LongRect m{};
  ZoomedPointToModel(vide, &v, true, &m, nullptr, nullptr);
  EXPECT_EQ(m.bottom - m.top, 8);
}

TEST_F(MetriquesVue, HiddenStavesTakeNoRoomAndGroupsShareABand) {
  // The shown heights stack to 60, 100 and 130. The hidden staff has an empty band at 60, and c
  // takes the 40 of b's band instead of its own 20.
  PorteeHandle a = Staff(60), cachee = Staff(50, 0, false), b = Staff(40), c = Staff(20), d = Staff(30);
  (*b)->joinToNext = 1;  // c shares b's band
  RecalculeMetriquesVuePortees(score);
  EXPECT_EQ((*a)->metriquesVue.bande.top, 0);
  EXPECT_EQ((*a)->metriquesVue.bande.bottom, 60);
  EXPECT_EQ((*cachee)->metriquesVue.bande.top, 60);
  EXPECT_EQ((*cachee)->metriquesVue.bande.bottom, 60);
  EXPECT_EQ((*cachee)->hauteurPortee, 0);
  EXPECT_EQ((*b)->metriquesVue.bande.top, 60);
  EXPECT_EQ((*c)->metriquesVue.bande.top, 60);
  EXPECT_EQ((*c)->metriquesVue.bande.bottom, 100);
  EXPECT_EQ((*c)->hauteurPortee, 40);
  EXPECT_EQ((*d)->metriquesVue.bande.top, 100);
  EXPECT_EQ((*d)->metriquesVue.bande.bottom, 130);
}

TEST_F(MetriquesVue, ModelRectanglesRoundTrip) {
  PorteeHandle s = Staff(60);
  RecalculeMetriquesVuePortees(score);
  // Free x at S = 72: 320 thirty-seconds of a point are 10 view units.
  LongRect m{320, 640, -12, 24};
  LongRect v{};
  // Model y counts from the staff's reference line and view y from the top of the stack, so -12
  // becomes 30 - 12 = 18.
  ModelToZoomedPoint(s, &m, true, 0, 0, &v);
  EXPECT_EQ(v.left, 10);
  EXPECT_EQ(v.right, 20);
  EXPECT_EQ(v.top, 30 - 12);  // the reference line lies 30 below the band top
  EXPECT_EQ(v.bottom, 30 + 24);
  LongRect back{};
  ZoomedPointToModel(s, &v, true, &back, nullptr, nullptr);
  EXPECT_EQ(back.left, 320);
  EXPECT_EQ(back.right, 640);
  EXPECT_EQ(back.top, -12);
  EXPECT_EQ(back.bottom, 24);

  // Never below 8 by 8.
  const LongRect petit{5, 5, 0, 3};
  ZoomedPointToModel(s, &petit, true, &back, nullptr, nullptr);
  EXPECT_EQ(back.right - back.left, 8);
  EXPECT_EQ(back.bottom - back.top, 8);

  // A view x too small for the model's units keeps its sign under the zero rule.
  (*score)->resolutionH = 800;
  RecalculeMetriquesVuePortees(score);
  // One view unit at 800 is 72 / 800 = 0.09 point. Under the zero rule it becomes a whole point,
  // 32 thirty-seconds, and without the rule it becomes 0.
  const LongRect un{1, -1, 0, 40};
  ZoomedPointToModel(s, &un, true, &back, nullptr, nullptr);
  EXPECT_EQ(back.left, 32);
  SetNonZeroRounding(false);
  ZoomedPointToModel(s, &un, true, &back, nullptr, nullptr);
  EXPECT_EQ(back.left, 0);
  // The rounding rule is global, so it is put back for the tests that follow.
  SetNonZeroRounding(true);

  // Moving keeps the size.
  (*score)->resolutionH = 72;
  // The staff keeps computed metrics, so they are worked out again after each change of
  // resolution.
  RecalculeMetriquesVuePortees(score);
  m = LongRect{320, 640, -12, 24};
  // Only the left and top of the target count. x becomes 100 * 32 = 3200 and keeps the width of
  // 320; y becomes 50 - 30 = 20 and keeps the height of 36.
  const LongRect vers{100, 0, 50, 0};
  MoveZoomedItemTo(s, &vers, true, &m, nullptr, nullptr);
  EXPECT_EQ(m.left, 3200);
  EXPECT_EQ(m.right, 3520);
  EXPECT_EQ(m.top, 20);
  EXPECT_EQ(m.bottom, 56);
}

TEST_F(MetriquesVue, ZoomedItemsInTheScrolledWindow) {
  PorteeHandle s = Staff(60);
  SetZoomResolution(72);
  RecalculeMetriquesVuePortees(score);
  (*s)->frame = Rect{100, 10, 160, 400};
  (*s)->formesBande.ligneBaseEcran = 30;
  (*s)->layoutValues[1] = 6.0f;
  (*score)->widestHeader = 20;
  const LongRect m{320, 960, -12, 24};
  Rect w{};
  // x adds the frame's left, the widest header and the item's points: 10 + 20 + 320 / 32 = 40. y
  // adds the frame's top and the screen base line: 100 + 30 - 12 = 118.
  EXPECT_EQ(ZoomedItemWindowRect(nullptr, s, 0, &m, 0, 0, true, &w), 1);
  EXPECT_EQ(w.left, 10 + 20 + 10);
  EXPECT_EQ(w.right, 10 + 20 + 30);
  EXPECT_EQ(w.top, 100 + 30 - 12);
  EXPECT_EQ(w.bottom, 100 + 30 + 24);
  ZoomedItemWindowRect(nullptr, s, 5, &m, 2, -3, true, &w);  // x origin and offsets in points
  EXPECT_EQ(w.left, 10 + 20 + 10 - 5 + 2);
  EXPECT_EQ(w.right, 10 + 20 + 30 - 5 - 3);
}

}  // namespace
