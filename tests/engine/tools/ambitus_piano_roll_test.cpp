#include "engine/tools/AmbitusPianoRoll.h"

#include <gtest/gtest.h>

#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelRaster.h"

namespace {

class Ambitus : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(1); }
  // Two staves joined into one group.
  void Groupe(PorteeHandle a, PorteeHandle b) {
    (*a)->index = 0, (*b)->index = 1;
    (*a)->joinToNext = 1;
    (*a)->groupRole = (*b)->groupRole = RoleGroupeActif;
  }
};

TEST_F(Ambitus, RangeFromTheNotesOfTheGroup) {
  PorteeHandle a = AddStaff({{60, 100}, {-1, 100}, {62, 100}});
  PorteeHandle b = AddStaff({{64, 100}});
  Groupe(a, b);
  EXPECT_EQ(AmbitusDepuisNotes(b), 0);
  for (PorteeHandle s : {a, b}) {
    EXPECT_EQ((*s)->pitchLow, 52);
    EXPECT_EQ((*s)->pitchHigh, 64);
  }
  // Widening: inside changes nothing, outside reaches the whole group.
  ElargitAmbitus(a, 58);
  EXPECT_EQ((*b)->pitchLow, 52);
  ElargitAmbitus(a, 40);
  ElargitAmbitus(b, 90);
  EXPECT_EQ((*b)->pitchLow, 40);
  EXPECT_EQ((*a)->pitchHigh, 90);
  // A wide span stays as it is; no notes keep the range.
  Ev(b, 0).pitch = 100;
  AmbitusDepuisNotes(a);
  EXPECT_EQ((*a)->pitchLow, 60);
  EXPECT_EQ((*b)->pitchHigh, 100);
  PorteeHandle vide = AddStaff({{-1, 100}});
  (*vide)->index = 2;
  (*vide)->pitchLow = 48, (*vide)->pitchHigh = 71;
  AmbitusDepuisNotes(vide);
  EXPECT_EQ((*vide)->pitchLow, 48);
  EXPECT_EQ((*vide)->pitchHigh, 71);
}

TEST_F(Ambitus, MarkersHitOnlyWhereVisible) {
  PorteeHandle s = AddStaff();
  (*s)->pitchLow = 52, (*s)->pitchHigh = 64;  // mid 58
  // The staff's band covers the window's first 400 rows.
  DocumentPartition doc{};
  doc.currentScore = score;
  (*score)->document = &doc;
  (*s)->shown = 1;
  (*s)->metriquesVue.bande = LongRect{0, 268435455, 0, 400};
  GeometriePianoRoll g{200, 2.0f, 0, 400, ColonneBornesAmbitus(10, 50, false)};
  EXPECT_EQ(g.xBornes, 72);
  // Upper marker at 200 - 6 x 2, lower at 200 + 7 x 2.
  EXPECT_EQ(ToucheBornesAmbitus(s, &g, Point{188, 72}), 0);
  EXPECT_EQ(ToucheBornesAmbitus(s, &g, Point{214, 75}), 1);
  EXPECT_EQ(ToucheBornesAmbitus(s, &g, Point{200, 72}), -1);
  g.hautVisible = 190;  // the upper marker scrolled away
  EXPECT_EQ(ToucheBornesAmbitus(s, &g, Point{188, 72}), -1);
  (*s)->metriquesVue.bande.top = 210;  // the lower marker off the staff
  EXPECT_EQ(ToucheBornesAmbitus(s, &g, Point{214, 75}), 1);
  (*s)->metriquesVue.bande.top = 300;
  EXPECT_EQ(ToucheBornesAmbitus(s, &g, Point{214, 75}), -1);
  (*s)->metriquesVue.bande.top = 0;
  {
    testsupport::CurrentDrawingPort port(100, 300);
    DessineBornesAmbitus(s, &g);
    RGBColor c{};
    GetCPixel(72, 214, &c);
    EXPECT_EQ(c.red >> 8, 0xF0);
    EXPECT_EQ(c.green, 0);
    GetCPixel(72, 188, &c);
    EXPECT_NE(c.red >> 8, 0xF0);  // not drawn either
  }
  EXPECT_EQ(ColonneBornesAmbitus(10, 50, true), 84);
}

}  // namespace
