// The transport palette on a shown score: play and stop, pause and resume, the wind's steps
// and text, the play range's cycle, the pause blink, the tempo knob and the item states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/audio/TempsLecture.h"
#include "engine/chords/Chords.h"
#include "engine/chords/Dynamiques.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/editing/CurseurTemps.h"
#include "engine/editing/Metrique.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

namespace {

uint32_t gHeureJoue = 0;
uint32_t HorlogeJoue() { return gHeureJoue; }

class PaletteJoue : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  DocumentPartition* d = nullptr;

  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    testsupport::SortieSyntheMuette();
    EnregistrePalettes();
    VideJournalLecteur();
    d = testsupport::NouveauDocumentMontre(docs);
    ASSERT_NE(d, nullptr);
    SetSignaturePartition(d->currentScore, 4, 4);
    MetAJourPaletteJoue();
    ASSERT_EQ(GetDocumentPaletteJoue(), d);
  }
  void TearDown() override {
    StoppeLecture(0, 0);
    SetHorlogePaletteJoue(nullptr);
    for (DocumentPartition* x : docs) FermeDocument(x);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  static std::string Journal() { return GetJournalLecteur(); }
  static bool Contient(const char* texte) { return Journal().find(texte) != std::string::npos; }
  void Mesures(int16_t n) {
    while ((*d->currentScore)->measureCount < n)
      InsereMesures(d->currentScore, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  }
};

// Play while playing stops and forgets a held position; the next click starts from the
// start through the player's start, not through the resume.
TEST_F(PaletteJoue, PlayStopsWhilePlayingAndTheNextClickStartsAfresh) {
  ExecuteItemPalette(6001, 2);
  ASSERT_TRUE(Contient("LanceLecture")) << Journal();
  ASSERT_TRUE(EstPartitionCourante(d));
  EXPECT_EQ(GetModeJoue(), 1);
  d->positionLectureTenue = 5000;
  VideJournalLecteur();
  ExecuteItemPalette(6001, 2);
  EXPECT_TRUE(Contient("StoppeLecture 1 0")) << Journal();
  EXPECT_EQ(GetModeJoue(), 0);
  EXPECT_EQ(d->positionLectureTenue, 0);
  VideJournalLecteur();
  ExecuteItemPalette(6001, 2);
  EXPECT_TRUE(Contient("LanceLecture")) << Journal();
  EXPECT_FALSE(Contient("SetPositionSiLecture")) << "started at a held position: " << Journal();
  EXPECT_TRUE(EstPartitionCourante(d));
}

// Pausing at position 0 holds position 1 (so the score counts as paused): the player stands
// still inside the change bracket, still playing; the next toggle closes the bracket and the
// player goes on where it stood (no new start). A position held after a wind, with nothing
// playing, plays from there. A start the player refuses stops cleanly.
TEST_F(PaletteJoue, PauseHoldsThePositionAndTheNextToggleResumesThere) {
  TogglePlayPause(nullptr);
  ASSERT_TRUE(EstPartitionCourante(d)) << Journal();
  VideJournalLecteur();
  ExecuteItemPalette(6001, 3);
  EXPECT_EQ(d->positionLectureTenue, 1);
  EXPECT_EQ(GetNiveauBlocageMaj(), 1) << "the play stands in the bracket";
  EXPECT_TRUE(EstPartitionCourante(d)) << "paused, not stopped";
  EXPECT_FALSE(Contient("StoppeLecture")) << Journal();
  EXPECT_EQ(EtatItemJoue(3), 1);
  EXPECT_EQ(EtatItemJoue(2), 1);
  VideJournalLecteur();
  ExecuteItemPalette(6001, 3);
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
  EXPECT_FALSE(Contient("LanceLecture")) << "resumed, not started again: " << Journal();
  EXPECT_TRUE(EstPartitionCourante(d));
  EXPECT_EQ(d->positionLectureTenue, 0);
  EXPECT_EQ(EtatItemJoue(3), 0);
  StoppeLecture(1, 0);
  d->positionLectureTenue = 20160;
  VideJournalLecteur();
  ExecuteItemPalette(6001, 3);
  EXPECT_TRUE(Contient("LanceLecture")) << Journal();
  EXPECT_TRUE(Contient("SetPositionSiLecture 20160")) << Journal();
  EXPECT_EQ(d->positionLectureTenue, 0);
  StoppeLecture(1, 0);
  SetDemarrageLectureReussit(false);
  VideJournalLecteur();
  TogglePlayPause(d);
  SetDemarrageLectureReussit(true);
  EXPECT_FALSE(EstPartitionCourante(d));
  EXPECT_EQ(GetModeJoue(), 0);
}

// Outside the dock the step starts at 4000 and grows by 8 a tick; in the dock it starts at
// 0. A wind back stops at the beginning.
TEST_F(PaletteJoue, TheWindsStepsGrowEachTickAndNeverGoBelowTheStart) {
  struct Cas {
    int32_t debut, pas;
    bool avant;
    int passes;
    int32_t fin;
  } const cas[] = {
      {0, 4000, true, 120, 4000 * 120 + 8 * (119 * 120 / 2)},
      {0, 0, true, 120, 8 * (119 * 120 / 2)},
      {9000, 4000, false, 3, 0},
      {100000, 20000, true, 2, 140000},
  };
  for (const Cas& c : cas) {
    d->positionLectureTenue = c.debut;
    int32_t pas = c.pas, position = 0;
    for (int i = 0; i < c.passes; ++i) {
      position = PasDefilementLecture(d, c.avant, &pas);
      ASSERT_GE(position, 0);
    }
    EXPECT_EQ(position, c.fin) << c.debut << " " << c.pas;
    EXPECT_EQ(d->positionLectureTenue, c.fin);
    EXPECT_LE(pas, 20000 + 7);
  }
}

// The wind's text: the measure (from 1), the measures, and the time in minutes and seconds.
TEST_F(PaletteJoue, TheWindTextShowsTheMeasureAndTheTime) {
  Mesures(40);
  (*d->currentScore)->tempo = 35;  // a 4/4 measure lasts 6.86 s: 75.5 s is in the 12th
  TempoPartitionModifie(d->currentScore);
  const int32_t position = MillisecondesEnTicks(d->currentScore, 75500, 1);
  char texte[64];
  TexteDefilementLecture(d, position, texte, sizeof texte);
  EXPECT_STREQ(texte, "12/40 (1 mn 15 sec)");
  TexteDefilementLecture(d, 0, texte, sizeof texte);
  EXPECT_STREQ(texte, "1/40 (0 mn 0 sec)");
  // A short buffer is cut, never overrun.
  char court[6];
  TexteDefilementLecture(d, position, court, sizeof court);
  EXPECT_STREQ(court, "12/40");
}

// The play range cycles through the selection only, and through every score only when the
// document holds more than one.
TEST_F(PaletteJoue, ThePlayRangeCyclesThroughTheModesTheDocumentHas) {
  std::string suite;
  for (int i = 0; i < 3; ++i) {
    ExecuteItemPalette(6001, 6);
    suite += std::to_string(GetModeSelectionLecture(d));
  }
  EXPECT_EQ(suite, "101");
  EXPECT_EQ(EtatItemJoue(6), 2);
  const int16_t nb = d->scoreCount;
  d->scoreCount = 2;
  suite.clear();
  for (int i = 0; i < 3; ++i) {
    ExecuteItemPalette(6001, 6);
    suite += std::to_string(GetModeSelectionLecture(d));
  }
  d->scoreCount = nb;
  EXPECT_EQ(suite, "201");
}

// While paused, the pause item alternates pictures 137 and 139 every 60 ticks.
TEST_F(PaletteJoue, ThePauseItemBlinksWhilePaused) {
  OuvrePaletteId(6001);
  ASSERT_TRUE(IsPaletteOuverte(6001));
  SetHorlogePaletteJoue(HorlogeJoue);
  TogglePlayPause(d);
  TogglePlayPause(d);
  ASSERT_NE(d->positionLectureTenue, 0);
  std::string vues;
  for (const uint32_t t : {100u, 130u, 159u, 161u, 200u, 222u, 290u}) {
    gHeureJoue = t;
    IdlePaletteJoue();
    vues += std::to_string(GetDernierePicturePause()) + " ";
  }
  EXPECT_EQ(vues, "137 137 137 139 139 137 139 ");
  // Stopped: no blink.
  StoppeLecture(1, 0);
  d->positionLectureTenue = 0;
  gHeureJoue = 1000;
  IdlePaletteJoue();
  RedessineBoutonPause();
  EXPECT_EQ(GetDernierePicturePause(), 136);
}

// The tempo knob sets the base tempo and keeps every tempo mark's ratio to it.
TEST_F(PaletteJoue, TheTempoKnobScalesTheTempoMarks) {
  PartitionHandle score = d->currentScore;
  ASSERT_GT((*score)->staffCount, 0);
  PorteeHandle p = (*score)->staves[0];
  const int16_t k = AjouteNuance(p);
  ASSERT_GE(k, 0);
  NuanceRecord& m = reinterpret_cast<NuanceRecord*>(*(*p)->dynamics)[k];
  m.Type = 22;
  m.AreaLeft = m.AreaRight = 40320;
  m.TempoReferenceNote = 40320;
  SetTempoCentiemes(p, 0, 90.0f);
  (*score)->tempo = 120;
  AppliqueTempoBouton(d, 60);
  EXPECT_EQ((*score)->tempo, 60);
  EXPECT_FLOAT_EQ(GetTempoCentiemes(p, 0), 45.0f);
  AppliqueTempoBouton(d, 999);
  EXPECT_EQ((*score)->tempo, 300);
}

// The states the dock and the user palettes show, as a table; none without a document.
TEST_F(PaletteJoue, TheItemStatesFollowTheScoresFlags) {
  PartitionHandle s = d->currentScore;
  (*s)->playbackOptions[OptionBoucleLecture] = 1;
  (*s)->metronomeActif = 0;
  (*s)->playbackOptions[OptionRythmesActifs] = 1;
  (*s)->playbackOptions[OptionAccompagnementsActifs] = 0;
  (*s)->playbackOptions[OptionModePlageLecture] = 0;
  SetModeJoue(1);
  const int16_t attendu[15] = {0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  for (int16_t i = 0; i <= 14; ++i) EXPECT_EQ(EtatItemJoue(i), attendu[i]) << i;
  SetModeJoue(0);
  ExecuteItemPalette(6001, 7);
  ExecuteItemPalette(6001, 8);
  ExecuteItemPalette(6001, 13);
  ExecuteItemPalette(6001, 14);
  EXPECT_EQ(EtatItemJoue(7), 0);
  EXPECT_EQ(EtatItemJoue(8), 1);
  EXPECT_EQ(EtatItemJoue(13), 0);
  EXPECT_EQ(EtatItemJoue(14), 1);
  EXPECT_FALSE(SourisSurBoutonLecture()) << "the palette is closed";
}

// A busy front document (being loaded) leaves the palette on the previous one.
TEST_F(PaletteJoue, ABusyFrontDocumentLeavesThePaletteOnThePreviousOne) {
  DocumentPartition* e = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(e, nullptr);
  MetAJourPaletteJoue();
  ASSERT_EQ(GetDocumentPaletteJoue(), e);
  d->loading = 1;
  IxelSelectWindow(&d->window->window);
  ASSERT_EQ(DocumentDevant(), d);
  MetAJourPaletteJoue();
  EXPECT_EQ(GetDocumentPaletteJoue(), e);
  d->loading = 0;
  MetAJourPaletteJoue();
  EXPECT_EQ(GetDocumentPaletteJoue(), d);
  IxelSelectWindow(&e->window->window);
  MetAJourPaletteJoue();
  EXPECT_EQ(GetDocumentPaletteJoue(), e);
}

// The time slider's texts and marker: minutes and seconds then hundredths, the marker's x
// even for a three-hour score on a wide bar, and the time under a point held to the score.
TEST(TimeSlider, TextsMarkerAndPointTimes) {
  char minutes[16], centiemes[8];
  TexteTempsTimeSlider(75250, minutes, centiemes);
  EXPECT_STREQ(minutes, "01:15");
  EXPECT_STREQ(centiemes, ".25");
  TexteTempsTimeSlider(-5, minutes, centiemes);
  EXPECT_STREQ(minutes, "00:00");
  const Rect large{0, 100, 12, 2100};
  const int32_t total = 3 * 3600 * 1000 + 1234, t = 2 * 3600 * 1000 + 777;
  const int64_t attendu = 100 + static_cast<int64_t>(1990) * t / total;
  EXPECT_EQ(XMarqueurTimeSlider(&large, t, total), attendu);
  EXPECT_EQ(XMarqueurTimeSlider(&large, total, total), 2090);
  EXPECT_EQ(XMarqueurTimeSlider(&large, 50, 0), 100);
  EXPECT_EQ(TempsDuPointTimeSlider(&large, 100, total), 0);
  EXPECT_EQ(TempsDuPointTimeSlider(&large, 50, total), 0);
  EXPECT_EQ(TempsDuPointTimeSlider(&large, 3000, total), total);
  EXPECT_EQ(TempsDuPointTimeSlider(&large, 1095, 1990000), 995000);
}

// The palette is a bar 16 high and at least 170 wide; it shows the front document, not one
// being loaded; a negative position draws no marker.
TEST_F(PaletteJoue, TheTimeSliderFollowsTheFrontDocumentAtItsSize) {
  Mesures(8);
  PaletteRecord* p = TrouvePalette(6028);
  ASSERT_NE(p, nullptr);
  p->Position = Rect{100, 100, 116, 200};
  OuvrePaletteId(6028);
  ASSERT_TRUE(IsPaletteOuverte(6028));
  Rect contenu{};
  GetWindowContentRect(&p->Fenetre->window, &contenu);
  EXPECT_EQ(contenu.right - contenu.left, 170);
  EXPECT_EQ(contenu.bottom - contenu.top, 16);
  EXPECT_EQ(GetDocumentTimeSlider(), d);
  EXPECT_EQ(GetDureeTimeSlider(), 32000) << "8 measures of 4/4 at 60";
  DocumentPartition* e = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(e, nullptr);
  MetAJourPaletteTimeSlider();
  ASSERT_EQ(GetDocumentTimeSlider(), e);
  d->loading = 1;
  IxelSelectWindow(&d->window->window);
  MetAJourPaletteTimeSlider();
  EXPECT_EQ(GetDocumentTimeSlider(), e) << "a document being loaded is taken";
  d->loading = 0;
  IxelSelectWindow(&e->window->window);
  MetAJourPaletteTimeSlider();
  const Rect zone{0, 0, 12, 300};
  e->positionLectureTenue = -5;
  EXPECT_FALSE(DessineMarqueurTimeSlider(&zone));
  e->positionLectureTenue = 40320;
  EXPECT_TRUE(DessineMarqueurTimeSlider(&zone));
  EXPECT_FALSE(DessineMarqueurTimeSlider(&zone)) << "the same second is not drawn again";
}

// A seek moves the held position with the mouse and plays from where it is released; released
// beyond the end nothing plays and the held position is cleared.
TEST_F(PaletteJoue, ASeekPlaysFromTheReleaseAndNothingPastTheEnd) {
  Mesures(8);
  SetDocumentTimeSlider(d);
  ASSERT_EQ(GetDureeTimeSlider(), 32000);
  const Rect zone{0, 0, 12, 210};  // 200 pixels for 32 s
  const Point moves[] = {{5, 50}, {5, 100}};
  SetSuiviSouris(moves, 2);
  ChercheTimeSlider(&zone, Point{5, 20});
  SetSuiviSouris(nullptr, 0);
  EXPECT_TRUE(Contient("LanceLecture")) << Journal();
  const int32_t milieu = MillisecondesEnTicks(d->currentScore, 16000, 1);
  EXPECT_TRUE(Contient(("SetPositionSiLecture " + std::to_string(milieu)).c_str())) << Journal();
  EXPECT_EQ(d->positionLectureTenue, 0);
  StoppeLecture(1, 0);
  VideJournalLecteur();
  const Point loin[] = {{5, 400}};
  SetSuiviSouris(loin, 1);
  ChercheTimeSlider(&zone, Point{5, 150});
  SetSuiviSouris(nullptr, 0);
  EXPECT_FALSE(Contient("LanceLecture")) << Journal();
  EXPECT_EQ(d->positionLectureTenue, 0);
  EXPECT_FALSE(EstPartitionCourante(d));
}

}  // namespace
