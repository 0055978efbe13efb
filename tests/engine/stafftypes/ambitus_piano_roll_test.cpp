/*
 * Checks the pitch range of a piano-roll staff group, from its computation out of the notes to the
 * markers and drag handles that show and change it. The low and high bounds belong to the whole
 * group, so tests call a function on one joined staff and read the result on the other. Screen
 * positions come from one rule: a key's distance from the middle of the range, times the row
 * height, is measured from a reference row. The last test covers the queries and settings that
 * work on a whole document or group.
 */
#include "engine/stafftypes/AmbitusPianoRoll.h"

#include <gtest/gtest.h>

#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/layout/Zoom.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/score/Portee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/stafftypes/SymbolesPortee.h"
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
  // The -1 entry is no pitch and must not count. The other notes, 60 to 64, span less than an
  // octave, so the low bound drops to 64 - 12 = 52.
  PorteeHandle a = AddStaff({{60, 100}, {-1, 100}, {62, 100}});
  PorteeHandle b = AddStaff({{64, 100}});
  Groupe(a, b);
  PlageSurAmbitus(b);
  for (PorteeHandle s : {a, b}) {
    EXPECT_EQ((*s)->pitchLow, 52);
    EXPECT_EQ((*s)->pitchHigh, 64);
  }
  // Widening: inside changes nothing, outside reaches the whole group.
  EtendPlage(a, 58);
  EXPECT_EQ((*b)->pitchLow, 52);
  EtendPlage(a, 40);
  EtendPlage(b, 90);
  EXPECT_EQ((*b)->pitchLow, 40);
  EXPECT_EQ((*a)->pitchHigh, 90);
  // A wide span stays as it is; no notes keep the range.
  Ev(b, 0).pitch = 100;
  // The notes now run from 60 to 100, more than an octave, so both bounds are the notes' own. The
  // recomputation also narrows: the 40 set by EtendPlage gives way to 60.
  PlageSurAmbitus(a);
  EXPECT_EQ((*a)->pitchLow, 60);
  EXPECT_EQ((*b)->pitchHigh, 100);
  PorteeHandle vide = AddStaff({{-1, 100}});
  (*vide)->index = 2;
  (*vide)->pitchLow = 48, (*vide)->pitchHigh = 71;
  PlageSurAmbitus(vide);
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
  // The upper marker's row, 188, now lies above the first visible row, so a click exactly on it
  // finds nothing.
  g.hautVisible = 190;  // the upper marker scrolled away
  EXPECT_EQ(ToucheBornesAmbitus(s, &g, Point{188, 72}), -1);
  (*s)->metriquesVue.bande.top = 210;  // the lower marker off the staff
  // Row 214 is still below the band's top at 210, so the lower marker is hit; with the top at 300
  // it no longer is.
  EXPECT_EQ(ToucheBornesAmbitus(s, &g, Point{214, 75}), 1);
  (*s)->metriquesVue.bande.top = 300;
  EXPECT_EQ(ToucheBornesAmbitus(s, &g, Point{214, 75}), -1);
  (*s)->metriquesVue.bande.top = 0;
  {
    testsupport::CurrentDrawingPort port(100, 300);
    // hautVisible is still 190, so drawing must skip the upper marker just as the hit test does.
    DessineBornesAmbitus(s, &g);
    RGBColor c{};
    // GetCPixel takes the horizontal position first, whereas Point takes the vertical one first.
    GetCPixel(72, 214, &c);
    EXPECT_EQ(c.red >> 8, 0xF0);
    EXPECT_EQ(c.green, 0);
    GetCPixel(72, 188, &c);
    EXPECT_NE(c.red >> 8, 0xF0);  // not drawn either
  }
  EXPECT_EQ(ColonneBornesAmbitus(10, 50, true), 84);
}

TEST_F(Ambitus, RangeEditsStayWithinTheKeys) {
  PorteeHandle s = AddStaff({{5, 100}, {8, 100}});
  (*s)->pitchLow = 48, (*s)->pitchHigh = 71;
  EtendPlage(s, 200);
  EtendPlage(s, -40);
  EXPECT_EQ((*s)->pitchHigh, 127);
  EXPECT_EQ((*s)->pitchLow, 0);
  PlageSurAmbitus(s);  // 8 - 12 would fall below key 0
  EXPECT_EQ((*s)->pitchLow, 0);
  // Only the low bound is clamped; the high one stays on the top note instead of rising to
  // complete an octave.
  EXPECT_EQ((*s)->pitchHigh, 8);
}

TEST_F(Ambitus, HandleDragFollowsTheMouseWithinTheKeys) {
  PorteeHandle a = AddStaff();
  PorteeHandle b = AddStaff();
  Groupe(a, b);
  SetZoomResolution(72);
  InstallePianoRoll(a);
  (*a)->ops.calculeMetriques(a);
  (*a)->pitchLow = 48, (*a)->pitchHigh = 71;  // centre 59
  (*a)->frame = Rect{0, 0, 600, 400};
  (*score)->widestHeader = 40;
  (*a)->formesBande.ligneBaseEcran = 300;
  const float h = InterligneEcranPortee(a);
  // A row height of zero would put both handles on row 300 and make the cases below meaningless.
  ASSERT_GT(h, 0);
  // The centre is (48 + 71) / 2 = 59, rounded down. The top handle is 71 - 59 = 12 rows up; the
  // bottom one is 59 - 48 = 11 rows down plus one, at the far edge of the lowest key's row.
  const int16_t haut = static_cast<int16_t>(300 - 12 * h), bas = static_cast<int16_t>(300 + 12 * h);
  EXPECT_EQ(CherchePoigneePlage(nullptr, a, Point{haut, 40}), 0);
  EXPECT_EQ(CherchePoigneePlage(nullptr, a, Point{bas, 41}), 1);
  EXPECT_EQ(CherchePoigneePlage(nullptr, a, Point{300, 40}), -1);
  EXPECT_FALSE(GlissePoigneePlage(nullptr, a, Point{300, 40}));

  struct Cas {
    int16_t depart, souris;
    int low, high;
  } cas[] = {
      {haut, static_cast<int16_t>(300 - 2 * h), 48, 61},  // top handle two rows above the baseline
      {haut, -30000, 48, 127},                            // far above: the top key
      {haut, 599, 48, 48},                                // below the low bound: low <= high
      {bas, static_cast<int16_t>(300 + 4 * h), 55, 71},
      {bas, 30000, 0, 71},
      {bas, -30000, 71, 71},
  };
  for (const Cas& c : cas) {
    (*a)->pitchLow = 48, (*a)->pitchHigh = 71;
    // The drag reads its mouse position from this one-point track; the Point passed to
    // GlissePoigneePlage only picks the handle.
    const Point suivi[1] = {Point{c.souris, 40}};
    SetSuiviSouris(suivi, 1);
    EXPECT_TRUE(GlissePoigneePlage(nullptr, a, Point{c.depart, 40})) << c.souris;
    // Only a's range is reset on each pass, so reading b shows that the drag writes to the whole
    // group.
    EXPECT_EQ((*b)->pitchLow, c.low) << c.souris;
    EXPECT_EQ((*b)->pitchHigh, c.high) << c.souris;
  }
  SetSuiviSouris(nullptr, 0);
}

TEST_F(Ambitus, DocumentAndGroupQueries) {
  DocumentPartition doc{};
  doc.currentScore = score;
  EXPECT_EQ(GetPorteePianoRoll(&doc), nullptr);
  EXPECT_FALSE(EstPartitionPianoRoll(&doc));
  PorteeHandle a = AddStaff();
  PorteeHandle b = AddStaff();
  PorteeHandle tempo = AddStaff();
  (*tempo)->index = 2;
  Groupe(a, b);
  EXPECT_EQ(GetDefilementPianoRoll(&doc), 0);
  (*a)->kind = (*b)->kind = TypePorteePianoRoll;
  (*tempo)->kind = TypePorteeTempo;
  EXPECT_EQ(GetPorteePianoRoll(&doc), a);
  EXPECT_TRUE(EstPartitionPianoRoll(&doc));
  (*tempo)->kind = 0;
  // One staff that is neither piano roll nor tempo is enough for the score to stop counting as a
  // piano-roll score.
  EXPECT_FALSE(EstPartitionPianoRoll(&doc));

  ReglagesPianoRoll& r = (*a)->pianoRoll;
  r.rollFollowLeft = 1;
  r.rollFreeTime = 1;
  r.rollBackground = 1;
  r.rollLineWidths[4] = 6.0f;
  r.rollGridColour = CouleurOptionPortee{1, {0x1200, 0x3400, 0x5600}};
  r.rollKeyDown[60] = 1;  // not a setting
  EXPECT_EQ(GetDefilementPianoRoll(&doc), 1);
  // Called on the second staff, the copy still runs from the group's first staff to the others.
  CopieReglagesPianoRollGroupe(b);
  const ReglagesPianoRoll& copie = (*b)->pianoRoll;
  EXPECT_EQ(copie.rollFollowLeft, 1);
  EXPECT_EQ(copie.rollFreeTime, 1);
  EXPECT_EQ(copie.rollBackground, 1);
  EXPECT_EQ(copie.rollLineWidths[4], 6.0f);
  EXPECT_EQ(copie.rollGridColour.color.green, 0x3400);
  EXPECT_EQ(copie.rollKeyDown[60], 0);

  SetModeValeursGroupe(b, true);
  EXPECT_EQ((*a)->valueView, 1);
  EXPECT_EQ((*b)->valueView, 1);
  // The tempo staff follows b, but b is not joined to it, so the group ends before it.
  EXPECT_EQ((*tempo)->valueView, 0);
  SetModeValeursGroupe(a, false);
  EXPECT_EQ((*b)->valueView, 0);
}

}  // namespace
