// The change bracket around edits of the played score, driven by the offline step into a MIDI
// capture; the staves left out of the play, the transposition and the velocity.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/playback/Playback.h"
#include "engine/utils/BlocageMaj.h"
#include "support/CaptureMidi.h"
#include "support/ScoreFixture.h"
#include "support/SortiesLecture.h"
#include "engine/drawing/Curseurs.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/Vues.h"
#include "engine/playback/EffetsCanaux.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortiesSon.h"
#include "engine/playback/TableTempo.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/OrdreJeu.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::CaptureMidi;
using testsupport::MessageCapture;

class KitLecture : public ScoreFixture {
 protected:
  testsupport::SortiesLecture sorties;
  PorteeHandle staff = nullptr;
  void SetUp() override {
    MakeScore(4);
    (*score)->tempo = 120;
    auto* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(sizeof(InstrumentRecord), FourCC("inst")));
    ins->enService = 1;
    ins->source = FourCC("midi");
    (*score)->instruments = ins;
    (*score)->instrumentCount = 1;
    staff = AddStaff();
    for (int n = 0; n < 16; ++n) Append(staff, {60 + n % 4, 40320});
    (*staff)->instrumentIndex = 0;
    (*staff)->fichier.IsPlayed = 1;
    (*staff)->playbackSwitch2 = 1;
  }
  void TearDown() override {
    StoppeLecture(0, 0);
    IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
    (*score)->instruments = nullptr;
    ScoreFixture::TearDown();
  }
  void Pas(CaptureMidi& capture, int n) {
    for (int k = 0; k < n && !GetEtatLecture().finAtteinte.load(); ++k, ++pas) {
      capture.maintenantMs = pas * 5;
      PlaySequencerStep();
      AdvancePlayClock();
    }
  }
  int pas = 0;
};

TEST_F(KitLecture, NestedBracketsPauseOnceAndRebuildOnceAtTheLastClose) {
  CaptureMidi capture;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  Pas(capture, 150);  // into the second note
  // A generated staff of origin 5: the rebuild deletes it and makes none again.
  PorteeHandle genere = AddStaff({{72, 40320}});
  (*genere)->origin = 5;
  staves.pop_back();
  DebutBlocageMaj(score);
  EXPECT_EQ(GetNiveauBlocageMaj(), 1);
  EXPECT_TRUE(IsSortiesEnPause());
  // The sounding note was ended and the table emptied.
  EXPECT_EQ((*staff)->nbNotesJouees, 0);
  const size_t offs = capture.DeStatut(0x80).size();
  EXPECT_GE(offs, 1u);
  DebutBlocageMaj(score);
  EXPECT_EQ(GetNiveauBlocageMaj(), 2);
  // Paused: a step does nothing.
  const size_t avant = capture.messages.size();
  Pas(capture, 40);
  EXPECT_EQ(capture.messages.size(), avant);
  FinBlocageMaj(score);
  EXPECT_EQ(GetNiveauBlocageMaj(), 1);
  EXPECT_TRUE(IsSortiesEnPause());
  EXPECT_EQ((*score)->staffCount, 2);
  FinBlocageMaj(score);
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
  EXPECT_FALSE(IsSortiesEnPause());
  EXPECT_EQ((*score)->staffCount, 1);
  // Play goes on from the position reached, the notes 500 ms apart.
  capture.messages.clear();
  Pas(capture, 400);
  const std::vector<MessageCapture> ons = capture.DeStatut(0x90);
  ASSERT_GE(ons.size(), 3u);
  for (size_t i = 1; i < ons.size(); ++i) EXPECT_NEAR(ons[i].ms - ons[i - 1].ms, 500, 5) << i;
}

// An edit landing as a note starts or just after: the play resumes past the notes already
// struck, so each is heard once and the next keep their quarter. A clock standing on a note's
// start to the tick (as after a resume at a whole tick) is the case that struck it again.
// Silencing the score lets go of the keys the keyboards show, staff by staff.
std::vector<std::pair<PorteeHandle, int16_t>> gRelaches;
TEST_F(KitLecture, SilencingTheScoreReleasesTheShownKeysOfEveryStaff) {
  PorteeHandle autre = AddStaff();
  gRelaches.clear();
  EngineHooks h{};
  h.relacheClavierVirtuel = [](PorteeHandle s, int16_t instrument) { gRelaches.emplace_back(s, instrument); };
  InstallEngineHooks(h);
  SilencePartition(score);
  InstallEngineHooks(EngineHooks{});
  const std::vector<std::pair<PorteeHandle, int16_t>> attendu{{staff, -1}, {autre, -1}};
  EXPECT_EQ(gRelaches, attendu);
}

TEST_F(KitLecture, AnEditAsANoteStartsDoesNotStrikeItAgain) {
  struct Cas {
    int32_t depart;  // -1: from the start
    int apres;       // steps between the note's and the edit
  };
  for (const Cas c : {Cas{-1, 0}, Cas{-1, 1}, Cas{-1, 40}, Cas{40320, 0}, Cas{40320, 1}}) {
    SCOPED_TRACE(testing::Message() << c.depart << " " << c.apres);
    CaptureMidi capture;
    pas = 0;
    ASSERT_TRUE(DemarreLecturePartition(score, 1));
    if (c.depart >= 0) SetPositionLecture(c.depart);
    const int avant = c.depart < 0 ? 2 : 1;
    while (static_cast<int>(capture.DeStatut(0x90).size()) < avant && pas < 400) Pas(capture, 1);
    Pas(capture, c.apres);
    DebutBlocageMaj(score);
    FinBlocageMaj(score);
    Pas(capture, 700);
    const std::vector<MessageCapture> ons = capture.DeStatut(0x90);
    ASSERT_GE(ons.size(), 4u);
    for (size_t i = 1; i < ons.size(); ++i) {
      EXPECT_EQ(ons[i].octets[1], 60 + (ons[0].octets[1] - 60 + i) % 4) << "note " << i;
      // A step of 5 ms either way, and the step the resume plays again.
      EXPECT_NEAR(ons[i].ms - ons[i - 1].ms, 500, 10) << "note " << i;
    }
    StoppeLecture(0, 0);
  }
}

// Notes handed to the table ahead of their sound (the lead of a score with early notes, a
// note played late) wait for the clock; an edit landing while they wait keeps them.
TEST_F(KitLecture, AnEditWhileNotesWaitForTheClockKeepsThem) {
  struct Cas {
    float premier, autres;  // timing offsets, 256ths of a quarter
    int32_t attente;        // ms each plain note waits after the clock reaches it
  };
  for (const Cas c : {Cas{-64.0f, 0.0f, 125}, Cas{64.0f, 64.0f, 125}}) {
    SCOPED_TRACE(testing::Message() << c.premier << " " << c.autres);
    for (int32_t n = 0; n < (*staff)->eventCount; ++n) Ev(staff, n).startDelay = n == 0 ? c.premier : c.autres;
    CaptureMidi capture;
    pas = 0;
    ASSERT_TRUE(DemarreLecturePartition(score, 1));
    // The clock past the second note's place, its sound still waiting.
    Pas(capture, 100 + c.attente / 5 / 2);
    ASSERT_EQ(capture.DeStatut(0x90).size(), 1u);
    DebutBlocageMaj(score);
    FinBlocageMaj(score);
    Pas(capture, 700);
    const std::vector<MessageCapture> ons = capture.DeStatut(0x90);
    ASSERT_GE(ons.size(), 6u);
    for (size_t i = 1; i < ons.size(); ++i) {
      EXPECT_EQ(ons[i].octets[1], 60 + i % 4) << "note " << i;
      if (i >= 2) {
        EXPECT_NEAR(ons[i].ms - ons[i - 1].ms, 500, 10) << "note " << i;
      }
    }
    StoppeLecture(0, 0);
  }
}

TEST_F(KitLecture, BracketsOutsideThePlayedScoreOrItsStartDoNothing) {
  CaptureMidi capture;
  // Nothing plays.
  DebutBlocageMaj(score);
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
  EXPECT_FALSE(IsSortiesEnPause());
  FinBlocageMaj(score);
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  Pas(capture, 10);
  // During a start: counted, not paused, and the close rebuilds nothing.
  GetEtatLecture().demarrageEnCours = true;
  DebutBlocageMaj(score);
  EXPECT_EQ(GetNiveauBlocageMaj(), 1);
  EXPECT_FALSE(IsSortiesEnPause());
  FinBlocageMaj(score);
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
  GetEtatLecture().demarrageEnCours = false;
  // An unmatched close reports the source's error 2 and leaves the count at 0.
  testing::internal::CaptureStderr();
  FinBlocageMaj(score);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "BigBadError: OstPlayKit, line 2\n");
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
  // A bracket an interrupted command left open is gone at the next start.
  DebutBlocageMaj(score);
  StoppeLecture(0, 0);
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
}

TEST_F(KitLecture, TheStavesLeftOutOfThePlay) {
  struct Cas {
    int32_t origin;
    int16_t parent;
    uint8_t hidden;
  };
  // 0 a user staff hidden in the view; 1 its origin-4 copy; 2 an origin-4 staff without
  // parent; 3 a user staff with an origin-4 child (4); 5 and 6 origins 6 and 8 of staff 3.
  const Cas cas[] = {{0, -1, 1}, {4, 0, 0}, {4, -1, 0}, {0, -1, 0}, {4, 3, 0}, {6, 3, 0}, {8, 3, 0}};
  for (size_t i = 1; i < std::size(cas); ++i) AddStaff();
  for (size_t i = 0; i < std::size(cas); ++i) {
    (*staves[i])->origin = cas[i].origin;
    (*staves[i])->sourceIndex = cas[i].parent;
    (*staves[i])->hidden = cas[i].hidden;
  }
  (*score)->jeuPorteesVisibles = 1;
  // Without a document the view hides nothing: the copy of staff 0 plays.
  CalculeExclusionsJeu(score);
  EXPECT_EQ((*staves[1])->nonJoue, 0);
  DocumentPartition doc{};
  (*score)->document = &doc;
  CalculeExclusionsJeu(score);
  (*score)->document = nullptr;
  std::vector<int> flags;
  for (PorteeHandle p : staves) flags.push_back((*p)->nonJoue);
  EXPECT_EQ(flags, (std::vector<int>{1, 1, 0, 1, 0, 1, 1}));
}

TEST_F(KitLecture, TranspositionAndVelocity) {
  SetTranspositionJeu(30);
  EXPECT_EQ(GetTranspositionJeu(), 24);
  SetTranspositionJeu(-30);
  EXPECT_EQ(GetTranspositionJeu(), -24);
  SetTranspositionJeu(0);
  struct Cas {
    uint16_t hauteur;
    int16_t velocite, decalage, decalageVelocite, echelle, attendue;
  };
  const Cas cas[] = {
      {120, 100, 10, 0, 127, 0},   // out of the keyboard
      {60, 100, 0, 0, 127, 100},   // unchanged
      {60, 100, 0, 100, 127, 127}, // 200 capped
      {0xFFFF, 100, 0, 0, 127, 0}, // pitch -1 read unsigned
      {60, 10, 0, -20, 127, 0},    // below 0
  };
  for (const Cas& c : cas) {
    uint16_t h = c.hauteur;
    int16_t v = c.velocite;
    AppliqueTranspositionVelocite(&h, &v, c.decalage, c.decalageVelocite, c.echelle);
    EXPECT_EQ(v, c.attendue) << c.hauteur << " " << c.velocite;
  }
  // While playing, a change ends the sounding notes; the same value again sends nothing.
  CaptureMidi capture;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  Pas(capture, 50);
  const size_t offs = capture.DeStatut(0x80).size();
  SetTranspositionJeu(2);
  EXPECT_EQ(capture.DeStatut(0x80).size(), offs + 1);
  SetTranspositionJeu(2);
  EXPECT_EQ(capture.DeStatut(0x80).size(), offs + 1);
  capture.messages.clear();
  Pas(capture, 100);
  const std::vector<MessageCapture> ons = capture.DeStatut(0x90);
  ASSERT_FALSE(ons.empty());
  EXPECT_EQ(ons[0].octets[1], 61 + 2);
  SetTranspositionJeu(0);
}

TEST_F(KitLecture, WhichScoresNeedTheDigitalOutput) {
  EXPECT_FALSE(BesoinSortieDigit(nullptr));
  EXPECT_FALSE(BesoinSortieDigit(score));  // all MIDI
  PorteeHandle autre = AddStaff();
  (*autre)->instrumentIndex = 0;
  (*score)->instruments[0].source = FourCC("exmo");
  EXPECT_TRUE(BesoinSortieDigit(score));
  (*score)->instruments[0].source = FourCC("midi");
  (*autre)->kind = TypePorteeAudio;
  EXPECT_TRUE(BesoinSortieDigit(score));  // an audio track later in the list
  (*autre)->kind = 0;
  EXPECT_FALSE(BesoinSortieDigit(score));
}

// A staff whose output cannot be opened stops the start: the staves opened before it and the
// failed one give back their instruments' use counts, whichever way the failure came.
bool gInstalleEchoue = false;
bool OuvreEchoue(PorteeHandle, PorteeRecord*, EvenementRecord*, int32_t) { return false; }
bool InstalleSortieEssai(PorteeRecord* bloc) {
  if (gInstalleEchoue) return false;
  if (!InstalleSortieMuette(bloc)) return false;
  SetSlotSortie(bloc, kSlotOuvre, &OuvreEchoue);
  return true;
}

TEST_F(KitLecture, AStaffThatCannotOpenLeavesEveryUseCountAsItWas) {
  auto* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(2 * sizeof(InstrumentRecord), FourCC("inst")));
  ins[0] = (*score)->instruments[0];
  ins[1].enService = 1;
  ins[1].source = FourCC("exmo");  // the synthesizer's: the test's installer below
  IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
  (*score)->instruments = ins;
  (*score)->instrumentCount = 2;
  for (int k = 0; k < 3; ++k) (*AddStaff())->instrumentIndex = static_cast<int16_t>(k < 2 ? 0 : 1);
  ServicesLecture services = GetServicesLecture();
  services.installeSortieSynthe = InstalleSortieEssai;
  InstalleServicesLecture(services);
  ins[0].nbUtilisations = 2;  // held elsewhere before the start
  for (const bool installeEchoue : {true, false}) {  // the back end refused, or its open failed
    gInstalleEchoue = installeEchoue;
    EXPECT_FALSE(ChargeSonsPartition(score)) << installeEchoue;
    EXPECT_EQ((*score)->instruments[0].nbUtilisations, 2) << installeEchoue;
    EXPECT_EQ((*score)->instruments[1].nbUtilisations, 0) << installeEchoue;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) EXPECT_EQ((*(*score)->staves[i])->sortieOuverte, 0) << i;
  }
  // A count already at 0 stays there.
  ins[0].nbUtilisations = 0;
  (*(*score)->staves[0])->instrument = &ins[0];
  (*(*score)->staves[0])->sortieKind = 0;
  EXPECT_FALSE(ChargeSonsPartition(score));
  EXPECT_EQ((*score)->instruments[0].nbUtilisations, 0);
}

}  // namespace

namespace {

// The play start's hooks: counts of the karaoke window and the play control dialog.
int gKaraokes = 0, gDialogues = 0;
bool gKaraokeOuvre = false;

class LancementLecture : public KitLecture {
 protected:
  DocumentPartition* doc = nullptr;
  EngineHooks avant{};
  RappelsCurseurLecture curseurAvant{};
  void SetUp() override {
    KitLecture::SetUp();
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(doc, nullptr);
    doc->currentScore = score;
    (*score)->document = doc;
    avant = MembresInstalles<EngineHooks>(TableEngineHooks());
    EngineHooks h = avant;
    h.ouvreFenetreKaraoke = [](DocumentPartition*) {
      ++gKaraokes;
      return gKaraokeOuvre;
    };
    h.dialogueSoloPortees = [](DocumentPartition*) { ++gDialogues; };
    InstallEngineHooks(h);
    // The follow acts on the played document, as the engine's wiring tells it.
    curseurAvant = MembresInstalles<RappelsCurseurLecture>(TableRappelsCurseurLecture());
    RappelsCurseurLecture c = curseurAvant;
    c.documentJoue = GetPartitionCourante;
    InstalleRappelsCurseurLecture(c);
    gKaraokes = gDialogues = 0;
    gKaraokeOuvre = false;
    SetAppActive(true);
  }
  void TearDown() override {
    StoppeLecture(0, 0);
    SetDemarrageLectureReussit(true);
    InstallEngineHooks(avant);
    InstalleRappelsCurseurLecture(curseurAvant);
    (*score)->document = nullptr;
    LibereVuesDocument(doc);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    KitLecture::TearDown();
  }
};

TEST_F(LancementLecture, TheStartStoresTheColourSetsTheFollowAndOpensWhatItsOptionsAsk) {
  // Refused: the colour is stored, nothing else changes; the cursor is the arrow again.
  SetDemarrageLectureReussit(false);
  SetCurseurNum(0);
  EXPECT_EQ(LanceLecture(doc, 0, 1, 1, 0, 5), 0);
  EXPECT_EQ(GetCouleurNotesJouees(), 5);
  EXPECT_EQ(GetEtatDefilement(), 0);
  EXPECT_EQ(gDialogues, 0);
  EXPECT_EQ(GetCurseurNum(), 40);
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  SetDemarrageLectureReussit(true);
  // Karaoke asked with no selected staff: played as without it, the follow and the dialog as asked.
  SetCurseurNum(0);
  EXPECT_EQ(LanceLecture(doc, 1, 1, 1, 0, 7), 1);
  EXPECT_EQ(GetPartitionJouee(), score);
  EXPECT_EQ(GetCouleurNotesJouees(), 7);
  EXPECT_EQ(gKaraokes, 0);
  EXPECT_EQ(GetEtatDefilement(), 1);
  EXPECT_EQ(gDialogues, 1);
  EXPECT_EQ(GetCurseurNum(), 40);
  // A new start stops the play first and takes its own options.
  EXPECT_EQ(LanceLecture(doc, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(GetEtatDefilement(), 0);
  EXPECT_EQ(gDialogues, 1);
  EXPECT_NE(std::string(GetJournalLecteur()).find("StoppeLecture 1 0"), std::string::npos);
  // With a selected staff the karaoke window opens in place of the follow and the dialog; a
  // window that does not open leaves the plain start's options.
  (*staff)->selected = 1;
  gKaraokeOuvre = true;
  EXPECT_EQ(LanceLecture(doc, 1, 1, 1, 0, 0), 1);
  EXPECT_EQ(gKaraokes, 1);
  EXPECT_EQ(GetEtatDefilement(), 0);
  EXPECT_EQ(gDialogues, 1);
  gKaraokeOuvre = false;
  EXPECT_EQ(LanceLecture(doc, 1, 1, 1, 0, 0), 1);
  EXPECT_EQ(gKaraokes, 2);
  EXPECT_EQ(GetEtatDefilement(), 1);
  EXPECT_EQ(gDialogues, 2);
}

// The document's own start plays from the position it holds, which it then forgets, the view
// following as the preference says; a refused start keeps the position.
TEST_F(LancementLecture, TheDocumentStartPlaysFromItsHeldPosition) {
  doc->positionLectureTenue = 2 * 40320;
  SetDemarrageLectureReussit(false);
  EXPECT_FALSE(DemarreLectureDocument(doc));
  EXPECT_EQ(doc->positionLectureTenue, 2 * 40320);
  EXPECT_FALSE(IsPartitionJouee());
  SetDemarrageLectureReussit(true);
  for (const bool suit : {true, false}) {
    SetDefileNote(suit);
    doc->positionLectureTenue = 2 * 40320;
    ASSERT_TRUE(DemarreLectureDocument(doc));
    EXPECT_TRUE(IsPartitionJouee());
    EXPECT_EQ(GetPartitionCourante(), doc);
    EXPECT_EQ(GetPositionLecture(), 2 * 40320);
    EXPECT_EQ(doc->positionLectureTenue, 0);
    EXPECT_EQ(GetEtatDefilement(), suit ? 1 : 0);
    StoppeLecture(1, 0);
    EXPECT_FALSE(IsPartitionJouee());
  }
}

// The end is over once the output delay has passed after it was reached (no delay here: the
// next tick of the clock); without an end there is nothing to be over.
TEST_F(KitLecture, TheEndIsOverOnceTheOutputDelayHasPassed) {
  EtatLecture& e = GetEtatLecture();
  e.finAtteinte = false;
  e.heureFin = 0;
  EXPECT_FALSE(EstFinLectureEcoulee());
  EXPECT_FALSE(EstEnLecture());
  e.finAtteinte = true;
  EXPECT_TRUE(EstEnLecture());
  EXPECT_TRUE(EstFinLectureEcoulee());
  e.heureFin = TickCount() + 600;
  EXPECT_FALSE(EstFinLectureEcoulee());
  e.finAtteinte = false;
}

// A new play mode is stored and the sung parts are rendered again; the same one changes nothing.
int gRendusChant = 0;
TEST_F(KitLecture, ANewPlayModeMarksTheSungPartsForRendering) {
  const EngineHooks avant = MembresInstalles<EngineHooks>(TableEngineHooks());
  EngineHooks h = avant;
  h.markAllPartsSungDirty = [](PartitionHandle) { ++gRendusChant; };
  InstallEngineHooks(h);
  gRendusChant = 0;
  (*score)->playbackOptions[OptionModePlageLecture] = 0;
  SetOptionLecture(score, 0);
  EXPECT_EQ(gRendusChant, 0);
  SetOptionLecture(score, 1);
  EXPECT_EQ((*score)->playbackOptions[OptionModePlageLecture], 1);
  EXPECT_EQ(gRendusChant, 1);
  SetOptionLecture(score, 1);
  EXPECT_EQ(gRendusChant, 1);
  InstallEngineHooks(avant);
}

}  // namespace

namespace {

// A quarter at velocity 100 with half of it left sounds at 50 before the instrument's volume
// and pan; a generated staff that sounds in the staff's place raises its group's levels.
TEST_F(KitLecture, TheLevelsFollowWhatIsLeftOfTheLoudestNoteThroughTheInstrument) {
  InstrumentRecord& ins = (*score)->instruments[0];
  auto* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  ev[0].velocity = 100;
  (*staff)->notesJouees[0] = NoteJouee{0, 0, 1, 0, -1, -1, 0, GetPositionLecture() + 20160};
  (*staff)->nbNotesJouees = 1;
  struct Cas {
    uint8_t volume, pan;
    int16_t panValeur;
    int32_t gauche, droite;
  };
  const Cas cas[] = {{1, 0, 0, 50, 50}, {1, 1, 32, 50, 25}, {1, 1, 96, 25, 50}, {0, 0, 0, 100, 100}, {1, 1, 500, 0, 50}};
  for (const Cas& c : cas) {
    ins.IsVolume = c.volume;
    ins.Volume = 32;
    ins.IsPanning = c.pan;
    ins.Panning = c.panValeur;
    int32_t g = -1, d = -1;
    GetNiveauSortiePortee(staff, &g, &d);
    EXPECT_EQ(g, c.gauche) << int{c.volume} << " " << c.panValeur;
    EXPECT_EQ(d, c.droite) << int{c.volume} << " " << c.panValeur;
  }
  // Nothing left, or no instrument: silent.
  (*staff)->notesJouees[0].fin = GetPositionLecture();
  int32_t g = -1, d = -1;
  GetNiveauSortiePortee(staff, &g, &d);
  EXPECT_EQ(g, 0);
  (*staff)->instrumentIndex = -1;
  GetNiveauSortiePortee(staff, &g, &d);
  EXPECT_EQ(d, 0);
  (*staff)->instrumentIndex = 0;
  // The group: nothing while nothing plays, then the louder generated staff, nothing in a bracket.
  ins.IsVolume = 0;
  ins.IsPanning = 0;
  GetNiveauSortieGroupe(score, staff, &g, &d);
  EXPECT_EQ(g, 0);
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  PorteeHandle genere = AddStaff({{72, 40320}});
  (*genere)->origin = 4;
  (*genere)->sourceIndex = 0;
  (*genere)->instrumentIndex = 0;
  reinterpret_cast<EvenementRecord*>(*(*genere)->events)[0].velocity = 127;
  (*genere)->notesJouees[0] = NoteJouee{0, 0, 1, 0, -1, -1, 0, GetPositionLecture() + 40320};
  (*genere)->nbNotesJouees = 1;
  (*staff)->notesJouees[0] = NoteJouee{0, 0, 1, 0, -1, -1, 0, GetPositionLecture() + 20160};
  (*staff)->nbNotesJouees = 1;
  GetNiveauSortiePortee(staff, &g, &d);
  EXPECT_EQ(g, 100);
  GetNiveauSortieGroupe(score, staff, &g, &d);
  EXPECT_EQ(g, 254);
  EXPECT_EQ(d, 254);
  DebutBlocageMaj(score);
  GetNiveauSortieGroupe(score, staff, &g, &d);
  EXPECT_EQ(g, 0);
  (*genere)->origin = 0;
  FinBlocageMaj(score);
}

// The heard levels of a staff are its output levels (not its highlighted event), the whole
// output's without a staff; nothing before play or inside a bracket; empty level rings of the
// digital output give the live levels.
TEST_F(KitLecture, TheHeardLevelsAreTheLiveOutputLevels) {
  InstrumentRecord& ins = (*score)->instruments[0];
  ins.IsVolume = 0;
  reinterpret_cast<EvenementRecord*>(*(*staff)->events)[0].velocity = 100;
  (*staff)->evenementSurligne = 3;
  int32_t n[4] = {-1, -1, -1, -1};
  GetPositionJeuCourante(staff, n);
  EXPECT_EQ(n[0], 0);
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  (*staff)->notesJouees[0] = NoteJouee{0, 0, 1, 0, -1, -1, 0, GetPositionLecture() + 20160};
  (*staff)->nbNotesJouees = 1;
  int32_t g = 0, d = 0;
  GetNiveauxMidiPortee(staff, &g, &d);
  ASSERT_EQ(g, 100);
  for (bool digit : {false, true}) {
    GetEtatLecture().sortieDigitUtilisee = digit;
    if (digit) {
      ASSERT_TRUE(ReserveAnneauxPortees((*score)->staffCount, 16));
    }
    GetPositionJeuCourante(staff, n);
    EXPECT_EQ(n[0], 100) << digit;
    EXPECT_EQ(n[1], 100) << digit;
    int32_t total[4] = {0, 0, 0, 0};
    GetNiveauxSortie(score, nullptr, &total[0], &total[1], &total[2], &total[3]);
    GetPositionJeuCourante(nullptr, n);
    EXPECT_EQ(n[0], total[0]) << digit;
    EXPECT_GT(n[0], 0) << digit;
  }
  GetEtatLecture().sortieDigitUtilisee = false;
  DebutBlocageMaj(score);
  GetPositionJeuCourante(staff, n);
  EXPECT_EQ(n[0], 0);
  FinBlocageMaj(score);
}

}  // namespace

namespace {

// The queries while nothing plays, and a jump of the play order.
TEST_F(KitLecture, AJumpSetsTheMeasureMovesTheStavesAndGivesTheTempoThere) {
  EXPECT_EQ(GetTempsJeuMappe(), 0);
  EXPECT_EQ(GetMesureSousLecture(), -1);
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  const float tempo = SauteAMesureJouee(2);
  EXPECT_EQ(GetMesureJoueeCourante(), 2);
  EXPECT_FLOAT_EQ(tempo, GetTempoAtTemps(score, GetTempsDebutMesure(score, 2)));
  EXPECT_GT(tempo, 0.0f);
  // The staff's cursor is at the measure's first quarter, the ninth.
  EXPECT_EQ((*staff)->curseurIndex, 8);
  // In range play the n-th measure is n itself.
  SetTypeLecture(1);
  EXPECT_EQ(GetMesureOrdreJeuSiMappe(score, 3), 3);
  EXPECT_EQ(GetMesureOrdreJeuSiMappe(score, 4), -1);
  SetTypeLecture(0);
}

// Where the score's play starts, by its play kind.
TEST_F(KitLecture, TheStartOfPlayFollowsThePlayKind) {
  uint8_t& type = (*score)->playbackOptions[OptionModePlageLecture];
  // Range play from the range's start.
  type = 1;
  GetEtatLecture().debutPlage = 5040;
  EXPECT_EQ(GetTempsDepartJeu(score), 5040);
  // A negative start falls back: the first measure played, measure 0 in range play.
  GetEtatLecture().debutPlage = -1;
  SetTypeLecture(1);
  EXPECT_EQ(GetTempsDepartJeu(score), 0);
  SetTypeLecture(0);
  // The start measure.
  type = 0;
  (*score)->playStartMeasure = 2;
  EXPECT_EQ(GetTempsDepartJeu(score), GetTempsDebutMesure(score, 2));
  EXPECT_GT(GetTempsDepartJeu(score), 0);
  // Every score in turn: the measure of the first play-order entry.
  type = 2;
  Handle h = IxelNewHandleClear(static_cast<int32_t>(2 * sizeof(EntreeOrdreJeu)), FourCC("T099"));
  HandleData<EntreeOrdreJeu>(h)[0].mesure = 3;
  HandleData<EntreeOrdreJeu>(h)[1].mesure = 0;
  (*score)->playOrder = h;
  (*score)->playOrderCount = 2;
  EXPECT_EQ(GetTempsDepartJeu(score), GetTempsDebutMesure(score, 3));
  (*score)->playOrder = nullptr;
  (*score)->playOrderCount = 0;
  IxelDisposeHandle(h);
  type = 0;
  (*score)->playStartMeasure = -1;
}

}  // namespace
