// Horizontal layout of measures, the geometry queries on it and start-of-measure headers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/layout/BarGeometry.h"
#include "engine/prefs/PositionMusicale.h"
#include "engine/layout/Zoom.h"
#include "engine/layout/PageLayout.h"
#include "engine/score/Document.h"
#include "engine/layout/EntetesMesures.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MiseEnPageMesures.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "support/ScoreFixture.h"

namespace {

// Drawn at 100 %.
class Geometrie : public ScoreFixture {
 protected:
  // At resolution 72 layout units map one to one, so the expected widths below can be written as
  // plain sums.
  void SetUp() override { SetZoomResolution(72); }
  // The tests write measure and staff fields directly, which leaves the stored positions stale.
  // Both kinds of result are therefore marked and recomputed before any position is read.
  void Layout() {
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  }
  // A new staff is given a visible state and a height of 72 so that its header can count in the
  // measure widths.
  PorteeHandle Staff() {
    PorteeHandle s = AddStaff();
    (*s)->shown = 1;
    (*s)->staffHeight = 72;
    return s;
  }
};

TEST_F(Geometrie, NoteAreaFollowsLengthAndScale) {
  MakeScore(3);
  Mesure(score, 1).Scale = 500;
  Layout();
  EXPECT_FLOAT_EQ(Mesure(score, 0).echelleNotes, 999.999f);
  // One unit stands for 1008 ticks, so a 4/4 measure needs 161280 / 1008 = 160 units for its
  // notes, after a start area of 16. At scale 500 the note area halves to 80 but the start area
  // stays, which gives 96 in total.
  EXPECT_EQ(+Mesure(score, 0).decalageNotes, 16);
  EXPECT_EQ(+Mesure(score, 0).largeurNotes, 160);
  EXPECT_EQ(+Mesure(score, 0).largeurTotale, 176);
  EXPECT_EQ(+Mesure(score, 1).largeurNotes, 80);
  EXPECT_EQ(+Mesure(score, 1).xDebut, 176);
  EXPECT_EQ(+Mesure(score, 2).xDebut, 176 + 96);
  // A quarter note is 40 units after the notes start.
  EXPECT_EQ(GetXOfTemps(score, 40320) - GetXOfTemps(score, 0), 40);
  // Half a unit, 504 ticks, rounds away from zero on both sides.
  EXPECT_EQ(TempsToUnitesX(score, 504), 1);
  EXPECT_EQ(TempsToUnitesX(score, 503), 0);
  EXPECT_EQ(TempsToUnitesX(score, -504), -1);
}

TEST_F(Geometrie, WideEndSpaceAndCollapsedMeasure) {
  MakeScore(3);
  Mesure(score, 0).RightMargin = 400;
  Mesure(score, 1).invisible = 1;
  Layout();
  // The large right margin brings the note scale down to 10 per thousand: 160 * 10 / 1000 = 1.6,
  // stored as 2.
  EXPECT_FLOAT_EQ(Mesure(score, 0).echelleNotes, 10.0f);
  EXPECT_EQ(+Mesure(score, 0).largeurNotes, 2);
  // An invisible measure takes no width, so its successor shares its x, yet its ticks still count
  // in the start times.
  EXPECT_EQ(+Mesure(score, 1).largeurTotale, 0);
  EXPECT_EQ(+Mesure(score, 1).xDebut, +Mesure(score, 2).xDebut);
  EXPECT_EQ(+Mesure(score, 2).tempsDebut, 2 * 161280);
  EXPECT_EQ(GetEchelleNotesMesure(score, &Mesure(score, 0)), 10.0f);
}

TEST_F(Geometrie, LimitStopsAfterTheFirstMeasureAndLayoutResumes) {
  MakeScore(5);
  Layout();
  Handle t = (*score)->measureTables[0];
  // The value -7 cannot come out of a layout, so a field that still holds it afterwards was not
  // written by the walk.
  for (int i = 1; i < 5; i++) {
    Mesure(score, i).xDebut = -7;
    Mesure(score, i).largeurTotale = -7;
  }
  Mesure(score, 2).invisible = 1;
  CalculeMiseEnPageMesures(score, nullptr, t, 0, 5, 72, 0);
  // Measure 0 is past the limit: measure 1 only gets its place.
  EXPECT_EQ(+Mesure(score, 1).xDebut, 176);
  EXPECT_EQ(+Mesure(score, 1).largeurTotale, -7);
  // Measure 1 fills the system at limit 176: the collapsed measure 2 follows on, measure 3 gets its place.
  CalculeMiseEnPageMesures(score, nullptr, t, 1, 5, 72, 0);
  EXPECT_EQ(+Mesure(score, 2).xDebut, 352);
  EXPECT_EQ(+Mesure(score, 2).largeurTotale, 0);
  EXPECT_EQ(+Mesure(score, 3).xDebut, 352);
  EXPECT_EQ(+Mesure(score, 3).tempsDebut, 3 * 161280);
  EXPECT_EQ(+Mesure(score, 3).largeurTotale, -7);
  // From measure 3 on, the walk starts at the stored start of measure 3.
  Mesure(score, 3).xDebut = 1000;
  // A limit of -1 lets the walk run through to the last measure: 1000 + 176 = 1176.
  CalculeMiseEnPageMesures(score, nullptr, t, 3, 5, 72, -1);
  EXPECT_EQ(+Mesure(score, 4).xDebut, 1176);
  EXPECT_EQ(GetZoomResolution(), 72);
}

TEST_F(Geometrie, TimesAndBarLines) {
  MakeScore(2);
  Layout();
  int32_t debut = 161280;
  // The same time has two places: where the notes start, after the 16 units of start area, and the
  // bar line itself.
  EXPECT_EQ(GetXOfTemps(score, debut), 176 + 16);
  EXPECT_EQ(GetXOfTempsEx(score, debut), 176);
  EXPECT_EQ(GetXOfTempsSurBarre(score, debut - 1), 176);
  // One tick before a measure counts as its start. Plain rounding would give 16 + 160 = 176, the
  // bar line, and not 192.
  EXPECT_EQ(GetXOfTemps(score, debut - 1), 176 + 16);
  // Past the table: every virtual measure adds the default bar width.
  EXPECT_EQ(GetXOfTemps(score, 2 * 161280), 176 + 16 + 160 + 16);
  EXPECT_EQ(GetXDebutMesure(score, 2), 352);
  EXPECT_EQ(GetXDebutMesure(score, 3), 352 + 176);
  EXPECT_EQ(GetXDebutNotesMesure(score, 3), 352 + 176 + 16);
  EXPECT_EQ(GetLargeurMesure(score, 9), 176);

  EXPECT_EQ(GetTempsOfX(score, 176 + 5), debut);            // in the start area
  // The inverse conversion takes off the start area and multiplies by 1008: 40 units give 40320
  // ticks.
  EXPECT_EQ(GetTempsOfX(score, 176 + 16 + 40), debut + 40320);
  EXPECT_EQ(GetTempsOfX(score, 176 + 175), debut + 161280 - 1008);  // capped at the last unit

  EXPECT_EQ(GetMesureAtX(score, -1), -1);
  // A measure owns its left edge but not its right one: 351 is still in measure 1 and 352 opens
  // measure 2. Past the table the count goes on in default widths of 176.
  EXPECT_EQ(GetMesureAtX(score, 351), 1);
  EXPECT_EQ(GetMesureAtX(score, 352), 2);
  EXPECT_EQ(GetMesureAtX(score, 352 + 175), 2);
  EXPECT_EQ(GetMesureAtX(score, 352 + 176), 3);
  EXPECT_EQ(TicksVersLargeurMesure(score, 161280, 0), 160);
  EXPECT_EQ(TicksVersLargeurMesure(score, 40320, 1), 40);
}

TEST_F(Geometrie, LateMeasureTimeUnderXIsExact) {
  MakeScore(1500);
  Layout();
  // Measure 1400 starts at 225792000 ticks, far above 2^24, where a 32-bit float no longer holds
  // every integer. A conversion that passed the whole time through a float could miss the start by
  // some ticks.
  int32_t m = 1400;
  int32_t x = GetXDebutNotesMesure(score, m);
  EXPECT_EQ(GetTempsOfX(score, x), GetTempsDebutMesure(score, m));
  EXPECT_EQ(GetMesureAtTemps(score, GetTempsOfX(score, x + 1)), m);
}

TEST_F(Geometrie, AccessorsOutsideTheTable) {
  MakeScore(2);
  Layout();
  // An index outside the table gets the values of a default measure, except from the raw getter,
  // which answers 0.
  EXPECT_EQ(GetDecalageNotesMesure(score, 5), 16);
  EXPECT_EQ(GetDecalageNotesMesureBrut(score, 5), 0);
  EXPECT_EQ(GetEspaceDebutMesure(score, 0), 16);
  EXPECT_EQ(GetFacteurLargeurMesure(score, -1), 1000);
  EXPECT_EQ(GetLargeurNotesMesure(score, 7), 160);
  EXPECT_EQ(GetValeurMiseEnPageMesure(score, 99), 1000u);
  Mesure(score, 1).IsFirstOfLine = 1;
  EXPECT_TRUE(EstMesureDebutLigne(score, 1));
  Mesure(score, 0).IsFirstOfLine = 1;
  // The first measure of the score does not count as a line start even when it carries the mark.
  EXPECT_FALSE(EstMesureDebutLigne(score, 0));
}

TEST_F(Geometrie, CentredRestAndHeadShift) {
  MakeScore(4);
  // Measures 1-3 form a multi-measure rest.
  for (int i = 1; i <= 2; i++) {
    Mesure(score, i).DontBreakLine = 1;
    Mesure(score, i).notesNonCoupees = 1;
    Mesure(score, i + 1).IsIgnoredForNumbering = 1;
  }
  Layout();
  PorteeHandle s = Staff();
  Append(s, {60, 161280});
  Append(s, {-1, 3 * 161280});
  Append(s, {60, 40320, EvtTeteDecalee | EvtHampeBas});
  Append(s, {60, 40320, EvtTeteDecalee});
  (*s)->layoutValues[0] = 7.0f;
  // The rest is centred over the whole group, bar line to bar line: 176 + 528 / 2 = 440.
  EXPECT_EQ(GetXEvenement(s, 1), 176 + (3 * 176 + 0) / 2);
  EXPECT_EQ(GetXEvenementDocument(s, 1), 176 + (3 * 176) / 2);
  int32_t x = GetXOfTemps(score, 4 * 161280);
  EXPECT_EQ(GetXEvenementVue(s, 2), x);
  // A shifted head moves by the staff's layout value of 7, to the left with a stem down and to the
  // right otherwise. The view position leaves the shift out, and a drum staff does not apply it.
  EXPECT_EQ(GetXEvenement(s, 2), x - 7);
  EXPECT_EQ(GetXEvenement(s, 3), GetXEvenementVue(s, 3) + 7);
  (*s)->kind = TypePorteeBatterie;
  EXPECT_EQ(GetXEvenement(s, 2), x);
}

TEST_F(Geometrie, WindowCoordinates) {
  MakeScore(2);
  DocumentPartition* doc = NouvelEnregistrementDocument();
  doc->currentScore = score;
  doc->leftMargin = 10;
  (*score)->xOffset = 3;
  // The result adds the document margin 10, the score offset 3 and the icon strip, 12 wide or 24
  // with the zoom icon shown.
  EXPECT_EQ(ConvertitXVueFenetre(doc, 100), 100 + 10 + 3 + 12);  // the narrow icon strip
  SetIconeZoomAffichee(true);
  EXPECT_EQ(ConvertitXVueFenetre(doc, 100), 100 + 10 + 3 + 24);
  (*score)->viewKind = 1;
  // With this view kind no offset is added and x passes through unchanged.
  EXPECT_EQ(ConvertitXVueFenetre(doc, 100), 100);
  // The record was allocated by this test, which has to release it.
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

TEST_F(Geometrie, KeyAndTimeWidths) {
  MakeScore(3);
  PorteeHandle s = Staff();
  ArmureRecord diese3{}, bemol1{}, vide{};
  diese3.degres[3] = diese3.degres[0] = diese3.degres[4] = 1;  // F, C, G sharp
  bemol1.degres[6] = 2;                                       // B flat
  // lead 4 + n * 72/12 + (n-1) * 1 + natural 2 + tail 4 + 1
  bemol1.relativeDisplay = 1;
  // The fourth argument selects the parts to measure: 1 clef, 2 key, 4 time signature. Here three
  // naturals cancel the old sharps before the new flat, so four signs of 6 are counted, with three
  // gaps between them.
  EXPECT_EQ(LargeurEnteteReglage(s, &bemol1, &diese3, 2, nullptr), 4 + 24 + 3 + 2 + 4 + 1);
  bemol1.relativeDisplay = 2;
  EXPECT_EQ(LargeurEnteteReglage(s, &bemol1, &diese3, 2, nullptr), 4 + 24 + 3 + 2 + 4 + 1);
  bemol1.relativeDisplay = 0;
  // With relative display 0 the old sharps are not cancelled and only the flat is counted, 15 in
  // all.
  EXPECT_EQ(LargeurEnteteReglage(s, &bemol1, &diese3, 2, nullptr), 4 + 6 + 4 + 1);
  EXPECT_EQ(LargeurEnteteReglage(s, &diese3, nullptr, 2, nullptr), 4 + 18 + 2 + 4 + 1);
  EXPECT_EQ(LargeurEnteteReglage(s, &vide, nullptr, 2, nullptr), 1);
  // Clef: glyph width (43 at size 72 here) - 3 + gap 4; time: lead 4 + "4" + tail 4.
  SignatureMesure sig;
  GetSignatureMesure(score, 0, &sig);
  EXPECT_EQ(LargeurEnteteReglage(s, &vide, nullptr, 1, nullptr), 44);
  EXPECT_EQ(LargeurEnteteReglage(s, &vide, nullptr, 4, &sig), 51);

  // A key change stored at measure 2 widens that measure's start area.
  SetReglagePorteeMesure(s, 0, &diese3, nullptr, 2, 0, -1);
  SetReglagePorteeMesure(s, 2, &bemol1, nullptr, 2, 0, -1);
  Layout();
  // Measure 0 shows three sharps, 4 + 18 + 2 + 4 + 1 = 29. Measure 1 has no change and gets no
  // header area, and measure 2 has just the flat.
  EXPECT_EQ(+Mesure(score, 0).largeurZoneDebut, 29);
  EXPECT_EQ(+Mesure(score, 1).largeurZoneDebut, 0);
  EXPECT_EQ(+Mesure(score, 2).largeurZoneDebut, 15);
  EXPECT_EQ(+Mesure(score, 2).decalageNotes, 15 + 16);
  (*s)->origin = 3;  // generated staves are not measured
  EXPECT_EQ(LargeurChangementsMesure(score, nullptr, 2), 0);
}

// The header is as wide as what it draws at the staff's size: a band grown for lyrics or
// diagrams leaves it as it was, a larger staff widens its clef and key signs.
TEST_F(Geometrie, HeaderWidthsFollowTheStaffSizeNotItsBand) {
  MakeScore(3);
  PorteeHandle s = Staff();
  ArmureRecord diese3{};
  diese3.degres[3] = diese3.degres[0] = diese3.degres[4] = 1;
  SignatureMesure sig;
  GetSignatureMesure(score, 0, &sig);
  // Reference widths, taken before the loop alters the staff, since clef and digit widths come
  // from glyphs and not from a simple formula.
  const int32_t cle = LargeurEnteteReglage(s, &diese3, nullptr, 1, nullptr);
  const int32_t chiffrage = LargeurEnteteReglage(s, &diese3, nullptr, 4, &sig);
  struct Cas {
    int16_t band, size;
    int32_t key;  // lead 4 + 3 signs of size / 12 + 2 gaps + tail 4 + 1
    bool sameGlyphs;
  } cas[] = {
      {72, 72, 4 + 18 + 2 + 4 + 1, true},
      {150, 72, 4 + 18 + 2 + 4 + 1, true},  // room for lyrics
      {400, 0, 4 + 18 + 2 + 4 + 1, true},   // size never set: 72
      {72, 96, 4 + 24 + 2 + 4 + 1, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.band << " " << c.size);
    (*s)->staffHeight = c.band;
    (*s)->fichier.SymbolDefaultSize = c.size;
    // The sign width follows the size: 96 / 12 = 8, so three signs take 24 and the key 35, against
    // 29 at size 72 whatever the band.
    EXPECT_EQ(LargeurEnteteReglage(s, &diese3, nullptr, 2, nullptr), c.key);
    EXPECT_EQ(LargeurEnteteReglage(s, &diese3, nullptr, 1, nullptr) == cle, c.sameGlyphs);
    EXPECT_EQ(LargeurEnteteReglage(s, &diese3, nullptr, 4, &sig) == chiffrage, c.sameGlyphs);
  }
  // The measure's start area, the widest header over the staves, as well.
  (*s)->fichier.SymbolDefaultSize = 72;
  SetReglagePorteeMesure(s, 0, &diese3, nullptr, 2, 0, -1);
  (*s)->staffHeight = 72;
  Layout();
  const int32_t avant = LargeurEnteteMesure(score, 0);
  (*s)->staffHeight = 200;
  Layout();
  EXPECT_EQ(LargeurEnteteMesure(score, 0), avant);
}

// Within a span of unchanged content a header width asked again is the measure's; a later span
// sees the settings changed between them.
TEST_F(Geometrie, HeaderWidthsKeptForASpanOfUnchangedContent) {
  MakeScore(4);
  PorteeHandle s = Staff();
  ArmureRecord diese3{}, bemol1{};
  diese3.degres[3] = diese3.degres[0] = diese3.degres[4] = 1;
  bemol1.degres[6] = 2;
  SetReglagePorteeMesure(s, 0, &diese3, nullptr, 2, 0, -1);
  SetReglagePorteeMesure(s, 2, &bemol1, nullptr, 2, 0, -1);
  Layout();
  const int32_t avant = LargeurEnteteMesure(score, 2);
  {
    // The braces end the span before the key changes below; a width kept past that point would be
    // the old one.
    ContenuFige fige(score);
    EXPECT_EQ(LargeurEnteteMesure(score, 2), avant);
    EXPECT_EQ(LargeurEnteteMesure(score, 2), avant);
  }
  SetReglagePorteeMesure(s, 2, &diese3, nullptr, 2, 0, -1);
  const int32_t apres = LargeurEnteteMesure(score, 2);
  EXPECT_NE(apres, avant);
  // A new span must start from the changed settings and not from widths kept by the earlier span.
  ContenuFige fige(score);
  EXPECT_EQ(LargeurEnteteMesure(score, 2), apres);
}

// A layout from a later measure finds the changes of any staff past it, as a whole one does.
TEST_F(Geometrie, ChangesOfAnyStaffInALayoutFromALaterMeasure) {
  MakeScore(6);
  PorteeHandle a = Staff(), b = Staff();
  ArmureRecord diese1{}, bemol2{};
  diese1.degres[3] = 1;
  bemol2.degres[6] = bemol2.degres[2] = 2;
  SetReglagePorteeMesure(a, 0, &diese1, nullptr, 2, 0, -1);
  SetReglagePorteeMesure(b, 0, &diese1, nullptr, 2, 0, -1);
  // The change lies on the second staff only, so a search that stopped at the first staff would
  // miss it.
  SetReglagePorteeMesure(b, 4, &bemol2, nullptr, 2, 0, -1);
  Layout();
  // Copies, because the partial layout below writes into the same records.
  std::vector<MesureRecord> entier(6);
  for (int m = 0; m < 6; ++m) entier[m] = Mesure(score, m);
  EXPECT_EQ(+entier[3].largeurZoneDebut, 0);
  EXPECT_GT(+entier[4].largeurZoneDebut, 0);
  // An impossible width, so that a measure the partial layout skips fails the comparison instead
  // of passing with its old value.
  for (int m = 2; m < 6; ++m) Mesure(score, m).largeurZoneDebut = -1;
  CalculeMiseEnPageMesures(score, nullptr, (*score)->measureTables[0], 2, 6, GetZoomResolution(), -1);
  for (int m = 2; m < 6; ++m) {
    EXPECT_EQ(+Mesure(score, m).largeurZoneDebut, +entier[m].largeurZoneDebut) << m;
    EXPECT_EQ(+Mesure(score, m).xDebut, +entier[m].xDebut) << m;
  }
}

TEST_F(Geometrie, TimeSignatureZoneOfAnEarlierSetting) {
  MakeScore(3);
  PorteeHandle s = Staff();
  ArmureRecord diese3{};
  diese3.degres[3] = 1;
  SetReglagePorteeMesure(s, 0, &diese3, nullptr, 3, 0, -1);
  Mesure(score, 1).IsDisplayedTimeSignature = 1;
  Layout();
  int32_t x1 = GetXDebutMesure(score, 1);
  // Measure 1 has no setting of its own: it shows its time signature under the setting stored at
  // measure 0. That is why the zone is found but no key setting index is returned.
  EXPECT_EQ(ZoneEnteteAtPoint(nullptr, s, x1 + 1), ZoneEnteteChiffrage);
  EXPECT_TRUE(EstSurChiffrageEntete(nullptr, s, x1 + 1));
  EXPECT_EQ(GetIndexReglageArmureAtPoint(nullptr, s, x1 + 1), -1);
  // The time signature alone is 51 wide, so 60 units in lies beyond it.
  EXPECT_EQ(ZoneEnteteAtPoint(nullptr, s, x1 + 60), ZoneEnteteAucune);
  EXPECT_EQ(ZoneEnteteAtPoint(nullptr, s, GetXDebutMesure(score, 2) + 1), ZoneEnteteAucune);
}

TEST_F(Geometrie, ClefAndKeyZonesOfAChange) {
  MakeScore(4);
  PorteeHandle s = Staff();
  ArmureRecord diese{};
  diese.degres[3] = 1;
  diese.relativeDisplay = 2;
  SetReglagePorteeMesure(s, 0, &diese, nullptr, 3, 0, -1);
  // The returned index identifies the stored setting, and the hit test on the key must give it
  // back.
  int16_t i = SetReglagePorteeMesure(s, 2, &diese, nullptr, 3, 0, -1);
  Layout();
  int32_t x = GetXDebutMesure(score, 2);
  // Clef: glyph 43 + gap 4 + key lead 4; key: lead 4 + one sign of 6 + tail 4.
  EXPECT_EQ(ZoneEnteteAtPoint(nullptr, s, x), ZoneEnteteClef);
  EXPECT_EQ(ZoneEnteteAtPoint(nullptr, s, x + 50), ZoneEnteteClef);
  // The clef zone covers units 0 to 50, 43 + 4 + 4 = 51 of them, and the key zone the next 14,
  // from 51 to 64.
  EXPECT_EQ(ZoneEnteteAtPoint(nullptr, s, x + 51), ZoneEnteteArmure);
  EXPECT_TRUE(EstSurArmureEntete(nullptr, s, x + 64));
  EXPECT_EQ(GetIndexReglageArmureAtPoint(nullptr, s, x + 57), i);
  EXPECT_EQ(ZoneEnteteAtPoint(nullptr, s, x + 65), ZoneEnteteAucune);
  EXPECT_EQ(GetIndexReglageArmureAtPoint(nullptr, s, x + 2), -1);
}

TEST_F(Geometrie, PlaybackPositionAndStartTicks) {
  SetPreciseMusicPosition(false);
  MakeScore(3);
  Layout();
  int32_t t = 161280 + 80640;
  // The imprecise position spreads the time over the full measure width, bar line to bar line:
  // halfway is 176 / 2 = 88. The precise one gives 16 + 80 = 96 from the same bar line.
  EXPECT_EQ(GetXPositionMusicale(score, t, false), 176 + 88);
  EXPECT_EQ(GetXPositionMusicale(score, t, true), GetXOfTemps(score, t));
  // In measure 0 the imprecise mode gives the precise place too, 16 + 40 = 56 and not a quarter of
  // 176.
  EXPECT_EQ(GetXPositionMusicale(score, 40320, false), GetXOfTemps(score, 40320));  // measure 0

  Mesure(score, 0).signature.ActualTimeSignatureNumerator = 2;
  // A wrong start is planted to show that the stored value is replaced by the sum of the lengths
  // before it, 80640 + 161280.
  Mesure(score, 2).tempsDebut = 5;
  CalculeTempsDebutMesures(score, (*score)->measureTables[0], 0, 3);
  EXPECT_EQ(+Mesure(score, 1).tempsDebut, 80640);
  EXPECT_EQ(+Mesure(score, 2).tempsDebut, 80640 + 161280);
}

TEST_F(Geometrie, FittingATimeSignature) {
  MakeScore(1);
  SignatureMesure sig;
  GetSignatureMesure(score, 0, &sig);
  // 60480 ticks are not a whole number of quarters, so the 4/4 signature becomes 3/8.
  ASSERT_EQ(SignatureDepuisDuree(&sig, 3 * 20160, 0), 1);
  EXPECT_EQ(+sig.ActualTimeSignatureNumerator, 3);
  EXPECT_EQ(+sig.ActualTimeSignatureDenominator, 8);
  EXPECT_EQ(+sig.BeamMask[0], 0x2);  // the quarter boundary after the second eighth
  SignatureMesure avant = sig;
  // One tick more than a sixty-fourth fits no signature: the call returns 0 and must leave the
  // record untouched, byte for byte.
  EXPECT_EQ(SignatureDepuisDuree(&sig, 2521, 0), 0);
  EXPECT_EQ(std::memcmp(&avant, &sig, sizeof sig), 0);
  // With eighths already in the record, two whole notes are counted in eighths, 322560 / 20160 =
  // 16, and not reduced to a shorter form.
  ASSERT_EQ(SignatureDepuisDuree(&sig, 2 * 161280, 0), 1);
  EXPECT_EQ(+sig.ActualTimeSignatureNumerator, 16);
  EXPECT_EQ(+sig.ActualTimeSignatureDenominator, 8);
}

}  // namespace
