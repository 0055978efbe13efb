// The playback cursor and the notes redrawn as played, the score view's continuous follow and
// the page view brought to a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/DrawingPort.h"
#include "support/PagesMiseEnPage.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {

constexpr int32_t kMesureLecture = 161280;

struct Dessin {
  int32_t duree;
  int16_t couleur;
  int8_t alteration = 0;  // accidental offset, points
};

struct Suivi {
  DocumentPartition* doc = nullptr;
  int32_t temps = 0;
  std::vector<Dessin> dessins;
  std::vector<Rect> repeints;  // areas of the view drawn again
  std::vector<int32_t> defilements;  // times the scroll bar was given
  std::vector<int32_t> verticaux;
};
Suivi gSuivi;

int32_t DessineCopie(PorteeHandle, int32_t, int32_t, EvenementRecord* ev, int32_t, int32_t, int32_t, int32_t,
                     int16_t, int32_t, int32_t) {
  gSuivi.dessins.push_back({ev->duration, champs_evenement::Lit16(*ev, champs_evenement::kCouleur),
                            GetDecalageAlteration(*ev)});
  return 1;
}
int32_t Position(PorteeHandle, int32_t, int32_t, EvenementRecord*, int8_t* out) {
  *out = 0;
  return 30;
}

int32_t Inversions() {
  const std::string log = IxelDrawLogText();
  int32_t n = 0;
  for (size_t p = log.find("InvertRect"); p != std::string::npos; p = log.find("InvertRect", p + 1)) ++n;
  return n;
}

// Four 4/4 bars 200 units apart, one played staff: a chord of three quarters, then a quarter,
// a half and a whole rest.
class CurseurLecture : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  PorteeHandle staff = nullptr;
  void SetUp() override {
    MakeScore(4);
    MesuresRegulieres(4);
    (*score)->resolutionH = 72;
    (*score)->widestHeader = 20;
    doc.currentScore = score;
    doc.rectVue = Rect{30, 50, 330, 450};
    (*score)->document = &doc;
    staff = AddStaff({{60, 40320, EvtChaine}, {64, 40320, EvtChaine}, {67, 40320}, {62, 40320},
                      {62, 80640}, {-1, kMesureLecture}});
    (*staff)->shown = 1;
    (*staff)->fichier.IsPlayed = 1;
    (*staff)->evenementSurligne = -1;
    (*staff)->frame = Rect{30, 0, 90, 450};
    (*staff)->ops.dessineSymboles = DessineCopie;
    (*staff)->ops.positionEcran = Position;
    gSuivi = Suivi{};
    gSuivi.doc = &doc;
    RappelsCurseurLecture r{};
    r.documentJoue = [] { return gSuivi.doc; };
    r.tempsJeu = [] { return gSuivi.temps; };
    r.fenetreVisible = [](DocumentPartition*) { return true; };
    r.placeTempsDefilement = [](DocumentPartition*, int32_t t) { gSuivi.defilements.push_back(t); };
    r.defileVerticalement = [](DocumentPartition*, int32_t v) { gSuivi.verticaux.push_back(v); };
    r.dessineVue = [](DocumentPartition*, PortRecord*, const Rect* area) { gSuivi.repeints.push_back(*area); };
    InstalleRappelsCurseurLecture(r);
    SetCouleurNotesJouees(35);
    SetModeSuiviLecture(0);
    SetZoomResolution(72);
  }
  void TearDown() override {
    LibereMiseEnPage(score);
    ResetCurseurLecture();
    ScoreFixture::TearDown();
  }
};

TEST_F(CurseurLecture, TheBarMovesByTwoInversionsAndTheSameTimeDrawsNothing) {
  testsupport::CurrentDrawingPort port(500, 400);
  IxelDrawLogClear();
  gSuivi.temps = 40320 + 10;
  MetAJourCurseurLecture(&doc);
  EXPECT_EQ(Inversions(), 1);
  EXPECT_EQ(GetTempsCurseurLecture(), 40320 + 10);
  ASSERT_EQ(gSuivi.dessins.size(), 1u);  // the fourth event sounds
  EXPECT_EQ(gSuivi.dessins[0].couleur, 35);

  IxelDrawLogClear();
  gSuivi.dessins.clear();
  MetAJourCurseurLecture(&doc);
  EXPECT_EQ(Inversions(), 0);
  EXPECT_TRUE(gSuivi.dessins.empty());

  gSuivi.temps = 80640 + 10;
  MetAJourCurseurLecture(&doc);
  EXPECT_EQ(Inversions(), 2);  // erased at the old time, drawn at the new one
  EXPECT_EQ(gSuivi.dessins.size(), 1u);  // the half note played, the quarter repainted
  EXPECT_EQ(gSuivi.repeints.size(), 1u);

  // Erasing forgets the bar and un-highlights; a repaint after it draws nothing.
  IxelDrawLogClear();
  EXPECT_EQ(EffaceCurseurLecture(&doc), 1);
  EXPECT_EQ(GetTempsCurseurLecture(), -1);
  EXPECT_EQ(Inversions(), 1);
  RedessineCurseurApresMaj(&doc);
  EXPECT_EQ(Inversions(), 1);
  EXPECT_EQ((*staff)->evenementSurligne, -1);
}

// A window update paints over a part of the area: the bar comes back inside that part only,
// so the next move's erasing inversion meets a drawn bar and leaves none behind.
TEST_F(CurseurLecture, AnUpdateOfPartOfTheAreaGetsTheBarBackInsideIt) {
  testsupport::CurrentDrawingPort port(500, 400);
  gSuivi.temps = 40320 + 10;
  MetAJourCurseurLecture(&doc);
  ASSERT_EQ(GetTempsCurseurLecture(), 40320 + 10);
  IxelDrawLogClear();
  const Rect partie{30, 50, 200, 450};
  RedessineCurseurDansRect(&doc, &partie);
  EXPECT_EQ(Inversions(), 1);
  EXPECT_EQ(GetTempsCurseurLecture(), 40320 + 10);
  // Not the played document, or no bar drawn: nothing.
  IxelDrawLogClear();
  RedessineCurseurDansRect(&doc, nullptr);
  EffaceCurseurLecture(&doc);
  IxelDrawLogClear();
  RedessineCurseurDansRect(&doc, &partie);
  gSuivi.temps = 80640 + 10;
  gSuivi.doc = nullptr;
  RedessineCurseurDansRect(&doc, &partie);
  EXPECT_EQ(Inversions(), 0);
}

// Following continuously near the start (the view does not scroll yet) moves the bar by
// inversion too: an update gets it back, so the next step erases it instead of leaving it.
TEST_F(CurseurLecture, AnUpdateWhileFollowingContinuouslyGetsTheBarBack) {
  testsupport::CurrentDrawingPort port(500, 400);
  SetModeSuiviLecture(1);
  SetEtatDefilement(&doc, 1);
  DefileContinu(&doc, 1, 10);
  ASSERT_EQ(GetTempsCurseurLecture(), 10);
  ASSERT_TRUE(gSuivi.defilements.empty());
  IxelDrawLogClear();
  RedessineCurseurDansRect(&doc, &doc.rectVue);
  EXPECT_EQ(Inversions(), 1);
  IxelDrawLogClear();
  DefileContinu(&doc, 1, 2000);
  EXPECT_EQ(Inversions(), 2);
  EXPECT_EQ(GetTempsCurseurLecture(), 2000);
}

TEST_F(CurseurLecture, WithoutAVisibleBarTheNotesAreStillHighlighted) {
  testsupport::CurrentDrawingPort port(500, 400);
  struct Cas {
    int16_t largeur, centre;
  } cas[] = {{0, 0}, {2, 3}};
  for (const Cas& c : cas) {
    SetLargeurCurseur(c.largeur);
    SetModeSuiviLecture(c.centre);
    OublieNotesJouees(&doc);
    gSuivi.dessins.clear();
    IxelDrawLogClear();
    DessineCurseurLecture(&doc, 10, nullptr);
    MajNotesJouees(&doc, nullptr, 10, 1);
    EXPECT_EQ(Inversions(), 0) << c.largeur;
    EXPECT_EQ(gSuivi.dessins.size(), 3u) << c.largeur;
  }
}

TEST_F(CurseurLecture, AChordIsRedrawnWholeAndTheNoteBeforeGoesBackToNormal) {
  testsupport::CurrentDrawingPort port(500, 400);
  doc.rectVue.left = 0;  // the chord's column in the view
  MajNotesJouees(&doc, nullptr, 100, 1);
  ASSERT_EQ(gSuivi.dessins.size(), 3u);
  for (const Dessin& d : gSuivi.dessins) EXPECT_EQ(d.couleur, 35);
  EXPECT_EQ((*staff)->evenementSurligne, 2);
  // The chord goes back as the view draws it: the view repainted once over all its notes,
  // the staff's band and their columns; then the next note is played.
  gSuivi.dessins.clear();
  MajNotesJouees(&doc, nullptr, 40320 + 100, 1);
  ASSERT_EQ(gSuivi.dessins.size(), 1u);
  EXPECT_EQ(gSuivi.dessins[0].couleur, 35);
  ASSERT_EQ(gSuivi.repeints.size(), 1u);
  const Rect& r = gSuivi.repeints[0];
  EXPECT_LE(r.top, (*staff)->frame.top);
  EXPECT_GE(r.bottom, (*staff)->frame.bottom);
  const int32_t x = GetXEvenement(staff, 0);
  EXPECT_LT(r.left, x);
  EXPECT_GT(r.right, x);

  // No highlight colour, or no shown position: nothing is redrawn.
  gSuivi.dessins.clear();
  SetCouleurNotesJouees(0);
  MajNotesJouees(&doc, nullptr, 80640 + 100, 1);
  EXPECT_TRUE(gSuivi.dessins.empty());
  SetCouleurNotesJouees(35);
  SetMontrePositionLecture(false);
  MajNotesJouees(&doc, nullptr, 80640 + 100, 1);
  EXPECT_TRUE(gSuivi.dessins.empty());
}

struct FigureTablature {
  int32_t n;
  uint16_t rouge;
  bool figees;
};
std::vector<FigureTablature> gFigures;

// A staff with a tablature draws the played notes' figures too, in the played colour, without
// the frozen-notes marking; its styles and the marking are back afterwards.
TEST_F(CurseurLecture, PlayedNotesAreRedrawnInTheTablatureToo) {
  testsupport::CurrentDrawingPort port(500, 400);
  doc.rectVue.left = 0;
  Handle h = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("T018"));
  ASSERT_NE(h, nullptr);
  auto** part = reinterpret_cast<TablatureRecord**>(h);
  (*part)->styles[0].red = 7;
  (*part)->ops.slots[OpTabDessineEvenement] = [](intptr_t staff, intptr_t, intptr_t, intptr_t n, intptr_t,
                                                 intptr_t, intptr_t) -> intptr_t {
    auto** p = reinterpret_cast<TablatureRecord**>((*reinterpret_cast<PorteeHandle>(staff))->partRecord);
    gFigures.push_back({static_cast<int32_t>(n), (*p)->styles[0].red, MaterialiserNotesFigees()});
    return 0;
  };
  (*staff)->partRecord = h;
  SetMaterialiserNotesFigees(true);
  gFigures.clear();
  MajNotesJouees(&doc, nullptr, 100, 1);
  RGBColor jouee{};
  GetPaletteColor(35, &jouee);
  ASSERT_EQ(gFigures.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gFigures[i].n, i);
    EXPECT_EQ(gFigures[i].rouge, jouee.red);
    EXPECT_FALSE(gFigures[i].figees);
  }
  EXPECT_EQ((*part)->styles[0].red, 7);
  EXPECT_TRUE(MaterialiserNotesFigees());
  // Past the end nothing plays: the chord goes back as the view draws it, figures and all.
  gFigures.clear();
  MajNotesJouees(&doc, nullptr, 3 * kMesureLecture + 100, 1);
  EXPECT_TRUE(gFigures.empty());
  EXPECT_EQ(gSuivi.repeints.size(), 1u);
  (*staff)->partRecord = nullptr;
  IxelDisposeHandle(h);
}

// Drawn alone, a chord note's accidental moves to the column its chord gives it (the hook
// answers in view units: points at 100 %); a note alone keeps its own place.
TEST_F(CurseurLecture, PlayedChordNotesKeepTheirAccidentalColumns) {
  testsupport::CurrentDrawingPort port(500, 400);
  SetDecalageAlteration(Ev(staff, 1), 3);
  SetDecalageAlteration(Ev(staff, 3), 3);
  RappelsCurseurLecture r = RappelsSuiviLecture();
  r.decalageColonneAlteration = [](PorteeHandle, int32_t n) -> int32_t { return n == 1 ? 10 : 6; };
  InstalleRappelsCurseurLecture(r);
  MajNotesJouees(&doc, nullptr, 100, 1);
  ASSERT_EQ(gSuivi.dessins.size(), 3u);
  EXPECT_EQ(gSuivi.dessins[0].alteration, 6);
  EXPECT_EQ(gSuivi.dessins[1].alteration, 13);
  EXPECT_EQ(gSuivi.dessins[2].alteration, 6);
  gSuivi.dessins.clear();
  MajNotesJouees(&doc, nullptr, 40320 + 100, 1);
  ASSERT_EQ(gSuivi.dessins.size(), 1u);
  EXPECT_EQ(gSuivi.dessins[0].alteration, 3);
}

TEST_F(CurseurLecture, PlayedCopiesGetPlainValues) {
  struct Cas {
    int pitch;
    int32_t start, duree, attendue;
    bool uncut;
  } cas[] = {
      {60, 0, 20160, 40320, true},             // an eighth gets a quarter head
      {60, 0, 120960, 80640, true},            // a dotted half a half head
      {60, 0, 20160 * 3 / 2, 40320, true},     // a dotted eighth
      {-1, kMesureLecture, kMesureLecture, kMesureLecture, true},   // a rest filling its measure
      {-1, 0, 60480, 40320, false},            // a dotted quarter rest
      {-1, 0, 1000, 1260, false},
      {60, 3 * kMesureLecture, 40320, 40320, false},  // the last measure draws cut
      {60, 40320, kMesureLecture, 80640, true},       // cut at the measure end
  };
  for (const Cas& c : cas) {
    EvenementRecord ev{};
    InitSymbole(&ev, static_cast<int8_t>(c.pitch), c.duree);
    EXPECT_EQ(SimplifieEvenementJoue(score, &ev, c.start), c.uncut) << c.duree;
    EXPECT_EQ(ev.duration, c.attendue) << c.duree;
    EXPECT_EQ(ev.ratio, 17);
  }
  // A triplet eighth loses its ratio first.
  EvenementRecord ev{};
  InitSymbole(&ev, 60, 13440);
  ev.ratio = 0x23;
  SimplifieEvenementJoue(score, &ev, 0);
  EXPECT_EQ(ev.duration, 40320);
}

TEST_F(CurseurLecture, ATimeHiddenInAMultiMeasureRestMovesToItsFirstMeasure) {
  (*score)->measureTables[1] = IxelHandToHand((*score)->measureTables[0], FourCC("Mep1"));
  (*score)->viewKind = 1;
  MesureRecord* m = reinterpret_cast<MesureRecord*>(*(*score)->measureTables[1]);
  m[0].invisible = 2;
  m[1].invisible = 1;
  m[2].invisible = 1;
  EXPECT_EQ(TempsDansPremiereMesureSilence(score, 2 * kMesureLecture + 100, 0), 100);
  EXPECT_EQ(TempsDansPremiereMesureSilence(score, kMesureLecture + 7, 0), 7);
  EXPECT_EQ(TempsDansPremiereMesureSilence(score, 3 * kMesureLecture + 5, 0), 3 * kMesureLecture + 5);
  // Not before the system's first measure.
  EXPECT_EQ(TempsDansPremiereMesureSilence(score, 2 * kMesureLecture + 100, 1), kMesureLecture + 100);
}

TEST_F(CurseurLecture, AShortPlayedSelectionStillScrollsTheContinuousView) {
  testsupport::CurrentDrawingPort port(500, 400);
  SetModeSuiviLecture(1);
  (*score)->IsPlaySelectionActive = 1;
  struct Cas {
    int32_t longueur;
    bool defile;
  } cas[] = {{10080, true}, {20160, false}};
  for (const Cas& c : cas) {
    gSuivi.defilements.clear();
    (*score)->selectionStart = kMesureLecture + 40320;
    (*score)->selectionEnd = (*score)->selectionStart + c.longueur;
    DefileContinu(&doc, 1, 2 * kMesureLecture + 40320);
    EXPECT_EQ(!gSuivi.defilements.empty(), c.defile) << c.longueur;
  }
  Rect r{};
  GetRectOffscreenDefilement(&r);
  EXPECT_GT(r.right, 0);
  LibereOffscreenDefilement();
  GetRectOffscreenDefilement(&r);
  EXPECT_EQ(r.right, 0);
}

// The page view: one page with two systems (bars 0-1 at window y 100, bars 2-3 at 300).
class CurseurLecturePage : public CurseurLecture {
 protected:
  PageSetup ps{};
  void SetUp() override {
    CurseurLecture::SetUp();
    ASSERT_TRUE(testsupport::DeuxSystemesPage(score, &ps, 100, 300, 60, 440));
    (*score)->measureTables[1] = IxelHandToHand((*score)->measureTables[0], FourCC("Mep1"));
    (*score)->viewKind = 1;
  }
};

TEST_F(CurseurLecturePage, AVisibleSystemIsLeftAloneAndAHiddenOneScrollsIntoView) {
  testsupport::CurrentDrawingPort port(500, 400);
  doc.rectVue = Rect{0, 0, 250, 500};
  EXPECT_FALSE(DefileVersTemps(&doc, nullptr, 40320, 0, 1));
  EXPECT_TRUE(gSuivi.verticaux.empty());
  EXPECT_TRUE(DefileVersTemps(&doc, nullptr, 2 * kMesureLecture + 40320, 0, 1));
  ASSERT_EQ(gSuivi.verticaux.size(), 1u);
  EXPECT_EQ(gSuivi.verticaux[0], -(360 - 250));

  // The bar stands in each system holding the time, inside its frame.
  IxelDrawLogClear();
  InverseCurseurPage(&doc, 2 * kMesureLecture + 40320);
  EXPECT_EQ(Inversions(), 1);
  EXPECT_NE(std::string(IxelDrawLogText()).find(" 300 "), std::string::npos);
}

// The x lookup of the time lays a stale score out again, which makes the page items anew (here
// other systems): the scroll follows the new items, as a call on the fresh layout does.
TEST_F(CurseurLecturePage, AStaleLayoutRebuiltByThePositionLookupScrollsByTheNewItems) {
  testsupport::CurrentDrawingPort port(500, 400);
  doc.rectVue = Rect{0, 0, 250, 500};
  const int32_t t = 2 * kMesureLecture + 40320;
  (*score)->recalcPending |= RecalculHorizontal | RecalculPages;
  const bool defile = DefileVersTemps(&doc, nullptr, t, 0, 1);
  EXPECT_EQ((*score)->recalcPending & (RecalculHorizontal | RecalculPages), 0);
  const std::vector<int32_t> verticaux = gSuivi.verticaux;
  gSuivi.verticaux.clear();
  EXPECT_EQ(DefileVersTemps(&doc, nullptr, t, 0, 1), defile);
  EXPECT_EQ(gSuivi.verticaux, verticaux);
}

}  // namespace
