/*
 * Checks how edits to a score reach a running playback: restarts, sound reloads, selection
 * changes, tempo edits and saved display metrics. The player writes its calls to a journal, and
 * most tests put the score in play with Joue, trigger one change and compare the journal text
 * exactly. Update blocks matter throughout: while one is open a restart is held back, and its
 * close resumes at the position reached. Palette refreshes are counted through installed engine
 * hooks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/hooks/EngineHooks.h"
#include "engine/devices/Recording.h"
#include "engine/drawing/DessinPartition.h"
#include "engine/instruments/Instruments.h"
#include "engine/layout/PageLayout.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/editing/Fenetres.h"
#include "toolkit/windows/IxelWindows.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/Tablature.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ScoreFixture.h"

namespace {

// How often the engine asked for each palette's refresh.
struct Rafraichissements {
  int32_t palettes = 0;
  int32_t paletteTemps = 0;
  int32_t mixeur = 0;
};
// Global because the hook lambdas capture nothing and can only reach static data; SetUp resets it
// for each test.
Rafraichissements gRafraichis;

int32_t GetNbRafraichissementsPalettes() { return gRafraichis.palettes; }
int32_t GetNbRafraichissementsPaletteTemps() { return gRafraichis.paletteTemps; }
int32_t GetNbRafraichissementsMixeur() { return gRafraichis.mixeur; }

class PlaybackFollow : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    MakeScore(4);
    // Score and document must point at each other, since the tests reach one from the other, as
    // when a window's document becomes the current one.
    doc.currentScore = score;
    (*score)->document = &doc;
    VideJournalLecteur();
    gRafraichis = {};
    EngineHooks palettes{};
    palettes.metAJourPalettes = [] { gRafraichis.palettes++; };
    palettes.rafraichitPaletteTemps = [] { gRafraichis.paletteTemps++; };
    // Left without a counter: transport updates are read from GetNbActualisationsTransport
    // instead.
    palettes.rafraichitPaletteTransport = [](void*) {};
    palettes.rafraichitMixeur = [](void*) { gRafraichis.mixeur++; };
    InstallEngineHooks(palettes);
  }
  void TearDown() override {
    // Playback lets go of the score and its document before either is destroyed.
    SetPartitionJouee(nullptr, nullptr);
    // Undoes the forced failure of the failed start test, a setting that would otherwise reach the
    // tests that follow.
    SetDemarrageLectureReussit(true);
    IxelDisposeHandle((*score)->accompaniments);
    LibereInstrumentsSon(score);  // the metronome's instruments
    // Installs empty hooks so that later tests no longer count into gRafraichis.
    InstallEngineHooks(EngineHooks{});
    ScoreFixture::TearDown();
  }
  // A score playing at 5000 with the transport showing its mode, as a start leaves them.
  void Joue() {
    SetPartitionJouee(score, &doc);
    SetModeJoue(1);
    SetPositionSiLecture(5000);
    // Setting the position writes a journal line itself, so the journal is emptied last and a test
    // sees only its own calls.
    VideJournalLecteur();
  }
  // Returning std::string makes the expectations compare text and not pointers.
  std::string Journal() { return GetJournalLecteur(); }
};

const char* kRelance =
    "StoppeLecture 1 0\nDemarreLecturePartition 1\nSetPositionSiLecture 5000\nStoppeLectureAuCurseur\n";
// A bracket of the played score silences its staves when it opens; its close opens the
// outputs not open yet and resumes at the position reached.
const char* kSilence = "FlushMisesAJour 0\nFlushMisesAJour 1\nFlushMisesAJour 2\n";
const char* kReprise = "OpenStaffOutput 0\nOpenStaffOutput 1\nOpenStaffOutput 2\nSetPositionSiLecture 5000\nReprendSortiesSon\n";
}  // namespace

TEST_F(PlaybackFollow, RestartOnlyWhenPlayingAndNoBlockIsOpen) {
  RelanceLecture(score);
  EXPECT_EQ(Journal(), "");
  Joue();
  DebutBlocageMaj(score);
  // Inside the block the request is dropped, not queued: the close below only sets the position
  // and resumes, with no stop and start.
  RelanceLecture(score);
  EXPECT_EQ(Journal(), "");
  FinBlocageMaj(score);
  EXPECT_EQ(Journal(), "SetPositionSiLecture 5000\nReprendSortiesSon\n");
  VideJournalLecteur();
  // Any value other than 40 will do: the restart has to leave cursor 40, and starting from 12
  // shows that it did.
  SetCurseurNum(12);
  RelanceLecture(score);
  EXPECT_EQ(Journal(), kRelance);
  EXPECT_TRUE(EstPartitionJouee(score));
  EXPECT_EQ(GetPositionLecture(), 5000);
  EXPECT_EQ(GetCurseurNum(), 40);
}

TEST_F(PlaybackFollow, FailedStartLeavesPlaybackStopped) {
  Joue();
  SetDemarrageLectureReussit(false);
  SetCurseurNum(12);
  RelanceLecture(score);
  // The journal ends at the failed start, so no position is set afterwards. The cursor is still
  // put back.
  EXPECT_EQ(Journal(), "StoppeLecture 1 0\nDemarreLecturePartition 1\n");
  EXPECT_FALSE(EstPartitionJouee(score));
  // The stop leaves the clock at -1.
  EXPECT_EQ(GetPositionLecture(), -1);
  EXPECT_EQ(GetCurseurNum(), 40);
}

TEST_F(PlaybackFollow, RestartVariantsClearTheirFlags) {
  (*score)->accompanimentChanged = 1;
  (*score)->mixerChanged = 1;
  (*score)->rhythmChanged = 1;
  // The four calls below must add exactly one mixer refresh, even though nothing plays and no flag
  // is cleared.
  int32_t mixeur = GetNbRafraichissementsMixeur();
  RelanceLectureImmediate(score);
  RelanceLectureEtMixeur(score);
  RelanceLectureSiOption(score);
  RelanceLectureSiJouee(score);
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ((*score)->accompanimentChanged, 1);
  EXPECT_EQ((*score)->mixerChanged, 1);
  EXPECT_EQ(GetNbRafraichissementsMixeur(), mixeur + 1);  // the mixer is refreshed anyway

  Joue();
  DebutBlocageMaj(score);
  // In play but inside a block, the flags are cleared at once although no restart is written to
  // the journal.
  RelanceLectureImmediate(score);
  RelanceLectureEtMixeur(score);
  EXPECT_EQ((*score)->accompanimentChanged, 0);
  EXPECT_EQ((*score)->mixerChanged, 0);
  EXPECT_EQ(Journal(), "");
  // The bracket's close resumes at the position reached.
  FinBlocageMaj(score);
  EXPECT_EQ(Journal(), "SetPositionSiLecture 5000\nReprendSortiesSon\n");
  VideJournalLecteur();

  RelanceLectureSiOption(score);  // rhythms not active
  RelanceLectureSiJouee(score);   // accompaniments not active
  // With its option off, the call returns without touching the flag, so the change stays pending
  // until rhythms are active.
  EXPECT_EQ((*score)->rhythmChanged, 1);
  EXPECT_EQ(Journal(), "");
  (*score)->playbackOptions[OptionRythmesActifs] = 1;
  RelanceLectureSiOption(score);
  EXPECT_EQ((*score)->rhythmChanged, 0);
  EXPECT_EQ(Journal(), kRelance);
  VideJournalLecteur();
  (*score)->playbackOptions[OptionAccompagnementsActifs] = 1;
  RelanceLectureSiJouee(score);
  EXPECT_EQ(Journal(), kRelance);
}

TEST_F(PlaybackFollow, StaffSoundsAreReloadedInsideOneBlock) {
  PorteeHandle a = AddStaff();
  PorteeHandle b = AddStaff();
  PorteeHandle c = AddStaff();
  // The journal names staves by index, so they are numbered here to match the expected text.
  for (int i = 0; i < 3; i++) (*staves[i])->index = static_cast<int16_t>(i);
  (*a)->instrumentIndex = 2;
  (*c)->instrumentIndex = 2;
  (*b)->instrumentIndex = 1;
  RechargeSonInstrument(score, 2);
  EXPECT_EQ(Journal(), "");
  Joue();
  // Staves 0 and 2 use instrument 2 and are each flushed, freed and reopened; staff 1 uses
  // instrument 1 and appears only in the lines of the surrounding block. A single kSilence and a
  // single kReprise show that both reloads share one block.
  RechargeSonInstrument(score, 2);
  EXPECT_EQ(Journal(), std::string(kSilence) +
                           "FlushMisesAJour 0\nLibereSonInstrument 0\nOpenStaffOutput 0\n"
                           "FlushMisesAJour 2\nLibereSonInstrument 2\nOpenStaffOutput 2\n" + kReprise);
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);

  // a mixer pseudo-staff of accompaniment entry 0 hands its instrument to the entry's staff
  AccompagnementRecord entree{};
  // Entry 0 plays through staff 1, which is b.
  entree.generatedStaff = 1;
  (*score)->accompaniments = IxelNewHandle(sizeof entree, FourCC("T087"));
  std::memcpy(*(*score)->accompaniments, &entree, sizeof entree);
  (*score)->accompanimentCount = 1;
  PorteeRecord pseudo{};
  pseudo.kind = TypePorteeMixeur;
  pseudo.value16a = 0;
  pseudo.instrumentIndex = 7;
  // A handle is a pointer to a pointer, so the address of p serves as the staff handle of a record
  // on the stack.
  PorteeRecord* p = &pseudo;
  VideJournalLecteur();
  ActualiseSonPorteeEnLecture(score, &p);
  EXPECT_EQ((*b)->instrumentIndex, 7);
  // The new instrument must land in the accompaniment entry as well as in its staff; otherwise the
  // two would disagree at the next change.
  EXPECT_EQ(reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments)->instrument, 7);
  EXPECT_EQ(Journal(), std::string(kSilence) + "FlushMisesAJour 1\nLibereSonInstrument 1\nOpenStaffOutput 1\n" + kReprise);

  VideJournalLecteur();
  // Now the other way round: the entry already has instrument 3 and the call has to carry it to
  // staff b. This path also replays the staff's events at the current position, 5000.
  reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments)->instrument = 3;
  (*b)->playbackSwitch1 = 1;
  (*b)->playbackSwitch2 = 1;
  ChangeSonPorteeEnLecture(score, 0);
  EXPECT_EQ((*b)->instrumentIndex, 3);
  EXPECT_EQ(Journal(), std::string(kSilence) + "FlushMisesAJour 1\nLibereSonInstrument 1\nOpenStaffOutput 1\nRejoueEvenements 1 5000\n" +
                           kReprise);
  MuteAccompagnementEnLecture(score, 0, 0);
  EXPECT_EQ((*b)->playbackSwitch1, 0);
  EXPECT_EQ((*b)->playbackSwitch2, 0);
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
}

TEST_F(PlaybackFollow, SelectionChangesFollowThePlayRangeMode) {
  int32_t transport = GetNbActualisationsTransport();
  int32_t palettes = GetNbRafraichissementsPalettes();
  // Transport and palettes are refreshed even when nothing plays.
  ActualiseLectureSelection(score);
  EXPECT_EQ(GetNbActualisationsTransport(), transport + 1);
  EXPECT_EQ(GetNbRafraichissementsPalettes(), palettes + 1);

  (*score)->playbackOptions[OptionModePlageLecture] = 1;
  Joue();
  ActualiseLectureSelection(score);  // the player is in mode 0: stop and start again
  EXPECT_EQ(Journal(), "StoppeLecture 1 0\nDemarreLecturePartition 1\nStoppeLectureAuCurseur\n");
  EXPECT_EQ(GetModePlageLecteur(), 1);

  // The restart above journals no position, so the test puts the clock back to 5000 before trying
  // selections around it.
  SetPositionSiLecture(5000);
  (*score)->selectionStart = 1000;
  (*score)->selectionEnd = 29000;
  VideJournalLecteur();
  ActualiseLectureSelection(score);  // position 5000 inside: only the end moves
  EXPECT_EQ(Journal(), "CalculePlageLectureSelection 1000 29000\n"
                       "SetPositionSiLecture 5000\nReprendSortiesSon\n");
  // The range ends on the selection's last tick: the clock reaches it 23999 ticks on.
  int32_t debut = 0, fin = 0;
  GetPlageLecture(&debut, &fin);
  // selectionEnd is exclusive: an end of 29000 makes 28999 the last tick played.
  EXPECT_EQ(fin, 28999);
  EXPECT_EQ(GetFinPlageLecture(), static_cast<int32_t>(GetEtatLecture().horlogePas.load()) + 28999 - 5000);
  (*score)->selectionStart = 6000;
  VideJournalLecteur();
  // The selection now starts at 6000, past the current 5000, so playback has to jump to the new
  // start.
  ActualiseLectureSelection(score);
  EXPECT_EQ(Journal(), "CalculePlageLectureSelection 6000 29000\nSauteDebutPlageLecture\n"
                       "SetPositionSiLecture 6000\nReprendSortiesSon\n");
  EXPECT_EQ(GetPositionLecture(), 6000);
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
}

TEST_F(PlaybackFollow, LoopMetronomeAndCurrentScore) {
  (*score)->playbackOptions[OptionBoucleLecture] = 1;
  MajBoucleLecture(score);
  // The option alone is not enough: the loop is taken over only while this score plays.
  EXPECT_FALSE(GetBoucleLecture());
  Joue();
  MajBoucleLecture(score);
  EXPECT_TRUE(GetBoucleLecture());
  // The metronome's settings changed while playing: the play starts again where it is (its
  // start prepares the metronome).
  VideJournalLecteur();
  ActualiseMetronomeEnLecture(score);
  EXPECT_EQ(Journal(), kRelance);
  EXPECT_TRUE(EstPartitionJouee(score));

  // The windows carry their documents.
  const Rect bounds{10, 10, 50, 50};
  doc.magic = kMagicFenetreDocument;
  WindowPtr fenetre = NewWindow(nullptr, &bounds, "", false, 0, kInFront, false, &doc);
  PartitionHandle autre = testsupport::NewBareScore();
  doc.currentScore = autre;
  MajPartitionCourante(fenetre);
  // The window belongs to the document being played, so its new current score becomes the played
  // one.
  EXPECT_EQ(GetPartitionJouee(), autre);
  DocumentPartition ailleurs{};
  ailleurs.magic = kMagicFenetreDocument;
  ailleurs.currentScore = score;
  WindowPtr autreFenetre = NewWindow(nullptr, &bounds, "", false, 0, kInFront, false, &ailleurs);
  MajPartitionCourante(autreFenetre);
  // This window carries a different document, and the played score must not change.
  EXPECT_EQ(GetPartitionJouee(), autre);
  DisposeWindow(autreFenetre);
  DisposeWindow(fenetre);
  // The document gets its own score back before autre is released.
  doc.currentScore = score;
  IxelDisposeHandle(reinterpret_cast<Handle>(autre));
}

TEST_F(PlaybackFollow, AfterStaffEdits) {
  PorteeHandle tempo = AddStaff({}, TypePorteeTempo);
  (*tempo)->metricsRequest2 = 1;
  (*score)->tempoMap = IxelNewHandle(8, FourCC("tmap"));
  int32_t temps = GetNbRafraichissementsPaletteTemps();
  ActualisePorteeApresEdition(tempo);
  // Editing the tempo staff drops the cached map entirely, so it has to be built again from the
  // staff.
  EXPECT_EQ((*score)->tempoMap, nullptr);
  EXPECT_EQ((*tempo)->metricsRequest2, 0);
  EXPECT_EQ(GetNbRafraichissementsPaletteTemps(), temps + 1);

  (*score)->recalcPending = 0;
  TempoPartitionModifie(score);
  // Both bits of 5, that is 1 and 4, must be set; other bits may be set as well.
  EXPECT_EQ((*score)->recalcPending & 5, 5);
  EXPECT_EQ(GetNbRafraichissementsPaletteTemps(), temps + 2);
  RecalculeAffichage(score);
  EXPECT_EQ(GetNbRafraichissementsPaletteTemps(), temps + 3);
}

TEST_F(PlaybackFollow, MetricsComeBackExactlyAfterAZoom) {
  PorteeHandle a = AddStaff();
  PorteeHandle b = AddStaff();
  (*b)->partRecord = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
  auto remplit = [](PorteeHandle s, int16_t k) {
    (*s)->frame = Rect{k, static_cast<int16_t>(k + 1), static_cast<int16_t>(k + 2), static_cast<int16_t>(k + 3)};
    (*s)->baseLine = static_cast<int16_t>(k * 2);
    (*s)->lineSpacing = static_cast<int16_t>(k * 3);
    for (int i = 0; i < 4; i++) (*s)->layoutValues[i] = k + i * 0.5f;
    (*s)->headerWidth = static_cast<int16_t>(k + 7);
    (*s)->layoutScale = k * 0.25f;
    (*s)->layoutTrailing = static_cast<int16_t>(k + 9);
    if ((*s)->partRecord) {
      TablatureRecord* t = reinterpret_cast<TablatureRecord*>(*(*s)->partRecord);
      t->screenExtra = k;
      t->screenValue = static_cast<int16_t>(k + 1);
      t->screenScale = k * 1.5f;
    }
  };
  remplit(a, 10);
  remplit(b, 20);
  (*score)->widestHeader = 44;
  (*score)->viewScale = 1.25f;
  (*score)->resolutionH = 72;
  SetZoomResolution(72);
  // Runs before the snapshots are taken, so whatever this call changes is already part of the
  // expected records.
  RestaureMetriquesPortees(score, nullptr);

  PorteeRecord avantA = **a, avantB = **b;
  TablatureRecord partie = *reinterpret_cast<TablatureRecord*>(*(*b)->partRecord);
  Handle sauve = SauveMetriquesPortees(score);
  ASSERT_NE(sauve, nullptr);
  SetZoomResolution(300);
  // Everything is overwritten with other seeds, 50 and 60, so a field that the restore skips
  // cannot match by chance.
  remplit(a, 50);
  remplit(b, 60);
  (*score)->widestHeader = 99;
  (*score)->viewScale = 4.0f;
  (*score)->resolutionH = 300;
  RestaureMetriquesPortees(score, sauve);
  EXPECT_EQ(GetZoomResolution(), 72);
  EXPECT_EQ((*score)->widestHeader, 44);
  EXPECT_FLOAT_EQ((*score)->viewScale, 1.25f);
  EXPECT_EQ((*score)->resolutionH, 72);
  // Compares whole records, so a restore that altered any other field of the staff would fail too.
  EXPECT_EQ(std::memcmp(&avantA, *a, sizeof avantA), 0);
  EXPECT_EQ(std::memcmp(&avantB, *b, sizeof avantB), 0);
  EXPECT_EQ(std::memcmp(&partie, *(*b)->partRecord, sizeof partie), 0);
  IxelDisposeHandle((*b)->partRecord);
}
