// A score played through the MIDI back end into a byte capture, step by step on the test's
// own clock: what goes out, when, and what the stop sends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/links/ScoreLinks.h"
#include "engine/synth/Synthe.h"
#include "engine/playback/Playback.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/SortiePcm.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/Anticipation.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/JeuPrepare.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortiesSon.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "support/CaptureMidi.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreFixture.h"
#include "support/SortiesLecture.h"
#include "support/TempFolder.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::CaptureMidi;
using testsupport::MessageCapture;

class Sequenceur : public ScoreFixture {
 protected:
  testsupport::SortiesLecture sorties;
  void SetUp() override {
    MakeScore(4);
    (*score)->tempo = 120;
    auto* ins = reinterpret_cast<InstrumentRecord*>(
        IxelNewPtrClear(static_cast<int32_t>(2 * sizeof(InstrumentRecord)), FourCC("inst")));
    for (int i = 0; i < 2; ++i) {
      ins[i].enService = 1;
      ins[i].source = FourCC("midi");
      ins[i].port = 0;
      ins[i].canal = static_cast<int16_t>(i);
      ins[i].programme = static_cast<int16_t>(i * 32);
    }
    (*score)->instruments = ins;
    (*score)->instrumentCount = 2;
    for (int16_t i = 0; i < 2; ++i) {
      PorteeHandle staff = AddStaff();
      for (int n = 0; n < 16; ++n) Append(staff, {60 + i * 12 + n % 4, 40320});
      (*staff)->instrumentIndex = i;
      (*staff)->fichier.IsPlayed = 1;
      (*staff)->playbackSwitch2 = 1;
    }
  }
  void TearDown() override {
    StoppeLecture(0, 0);
    IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
    (*score)->instruments = nullptr;
    ScoreFixture::TearDown();
  }
  // Steps of 5 ms until the end or the limit; the number of steps run.
  int Joue(CaptureMidi& capture, int limite = 10000) {
    int k = 0;
    for (; k < limite && !GetEtatLecture().finAtteinte.load(); ++k) {
      capture.maintenantMs = k * 5;
      PlaySequencerStep();
      AdvancePlayClock();
    }
    return k;
  }
};

TEST_F(Sequenceur, AScorePlaysThroughMidiAtItsTempo) {
  CaptureMidi capture;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  EXPECT_EQ(GetPartitionJouee(), score);
  const int pas = Joue(capture);
  // Four 4/4 bars at 120 last 8 s: 1600 steps of 5 ms.
  EXPECT_NEAR(pas, 1600, 2);
  for (uint8_t ch = 0; ch < 2; ++ch) {
    const std::vector<MessageCapture> notes = capture.DeStatut(0x90 | ch);
    ASSERT_EQ(notes.size(), 16u) << +ch;
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_NEAR(notes[i].ms, static_cast<int>(i) * 500, 5) << i;
      EXPECT_EQ(notes[i].octets[1], 60 + ch * 12 + i % 4);
    }
    // Program once, the pitch-bend range before the first note.
    const std::vector<MessageCapture> programmes = capture.DeStatut(0xC0 | ch);
    ASSERT_EQ(programmes.size(), 1u);
    EXPECT_EQ(programmes[0].octets, (std::vector<uint8_t>{static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(ch * 32)}));
    std::vector<std::vector<uint8_t>> avant;
    for (const MessageCapture& m : capture.messages) {
      if (m.octets[0] == (0x90 | ch)) break;
      if (m.octets[0] == (0xB0 | ch)) avant.push_back(m.octets);
    }
    const uint8_t cc = static_cast<uint8_t>(0xB0 | ch);
    // The range, then the channel's state (the centred pan goes out once).
    EXPECT_EQ(avant, (std::vector<std::vector<uint8_t>>{{cc, 101, 0}, {cc, 100, 0}, {cc, 6, 24}, {cc, 10, 64}}));
    // Each note ends before the next of its pitch.
    EXPECT_EQ(capture.DeStatut(0x80 | ch).size(), 16u);
  }
  capture.messages.clear();
  StoppeLecture(0, 0);
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  std::vector<std::vector<uint8_t>> fin;
  for (const MessageCapture& m : capture.messages) fin.push_back(m.octets);
  EXPECT_EQ(fin, (std::vector<std::vector<uint8_t>>{{0xB0, 123, 0}, {0xB0, 120, 0}, {0xB1, 123, 0}, {0xB1, 120, 0}}));
}

// The step reads the score as it stands: a time recomputation pending while the score plays
// waits for the main thread, whose next reading makes it.
TEST_F(Sequenceur, AStepLeavesAPendingRecomputationToTheMainThread) {
  CaptureMidi capture;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  InvalideCalculsPartition(score, RecalculTemps);
  ASSERT_NE((*score)->recalcPending & RecalculTemps, 0);
  // Two seconds: a bar line crossed, and the notes' starts looked up.
  EXPECT_EQ(Joue(capture, 400), 400);
  EXPECT_NE((*score)->recalcPending & RecalculTemps, 0) << "the step recomputed the score";
  EXPECT_EQ(GetMesureAtTemps(score, 0), 0);
  EXPECT_EQ((*score)->recalcPending & RecalculTemps, 0);
}

TEST_F(Sequenceur, EveryCapturedMessageIsOneMidicsvReads) {
  CaptureMidi capture;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  Joue(capture);
  StoppeLecture(0, 0);
  testsupport::TempFolder dossier;
  const std::string mid = dossier.path + "/capture.mid", csv = dossier.path + "/capture.csv";
  ASSERT_TRUE(capture.EcritFichier(mid));
  ASSERT_EQ(testsupport::RunProgram({"midicsv", mid}, csv), 0);
  const std::string texte = testsupport::ReadFileText(csv);
  int notes = 0;
  for (size_t p = texte.find("Note_on_c"); p != std::string::npos; p = texte.find("Note_on_c", p + 1)) ++notes;
  // 32 note-ons; midicsv writes a note-off sent as 0x80 as Note_off_c.
  EXPECT_EQ(notes, 32);
  EXPECT_NE(texte.find("Program_c, 1, 32"), std::string::npos);
  EXPECT_NE(texte.find("Control_c, 0, 123, 0"), std::string::npos);
}

TEST_F(Sequenceur, PositionsAndMeasures) {
  CaptureMidi capture;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  EtatLecture& e = GetEtatLecture();
  struct Cas {
    int32_t position;
    int16_t index;
    int32_t debut;
  };
  // Within 6 ticks of a measure's end the position belongs to the next measure.
  for (const Cas& c : {Cas{161280 - 6, 1, 161280}, Cas{161280 - 7, 0, 0}, Cas{0, 0, 0}, Cas{161280 * 2 + 5, 2, 322560}}) {
    SetPositionLecture(c.position);
    EXPECT_EQ(e.indexMesureJouee.load(), c.index) << c.position;
    EXPECT_EQ(e.debutMesure.load(), c.debut) << c.position;
    EXPECT_EQ(GetMesureJoueeCourante(), c.index) << c.position;
    // The MIDI file writer is told the measure's start.
    EXPECT_EQ(GetDebutMesureExport(), c.debut) << c.position;
  }
  // From the middle of the second measure the next note is the one at 1.5 bars.
  SetPositionLecture(161280 + 80640);
  EXPECT_EQ((*staves[0])->curseurIndex, 6);
  EXPECT_EQ((*staves[0])->curseurTemps, 80640);
}

// Only the offline play tells the capture where its clock starts: at its start and at every
// position it is put at.
TEST_F(Sequenceur, TheOfflinePlayTellsTheCaptureItsClockOrigin) {
  static std::vector<int32_t> origines;
  origines.clear();
  CaptureMidi capture;
  GetCrochetsSortieMidi().origineTemps = [](int32_t horloge) { origines.push_back(horloge); };
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  SetPositionLecture(161280);
  EXPECT_TRUE(origines.empty());
  StoppeLecture(0, 0);
  ASSERT_TRUE(DemarreLecturePartition(score, 2));
  EXPECT_EQ(origines, (std::vector<int32_t>{0}));
  SetPositionLecture(161280 + 40320);
  EXPECT_EQ(origines, (std::vector<int32_t>{0, 161280 + 40320}));
}

// A looped selection from the second beat of bar 2 to the end of bar 3 goes back to its start
// at each end, its notes struck again at the same place of every pass; the steps read the
// return, the staves' play flags and the metronome's bars as the start prepared them.
TEST_F(Sequenceur, ALoopedSelectionPlaysTheSameNotesOnEveryPass) {
  CaptureMidi capture;
  (*score)->playbackOptions[OptionModePlageLecture] = 1;
  (*score)->playbackOptions[OptionBoucleLecture] = 1;
  (*score)->selectionStart = 161280 + 40320;
  (*score)->selectionEnd = 3 * 161280;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  ResetLecturesPartitionPendantPas();
  // Seven beats a pass, 3.5 s at 120; three passes and a little.
  Joue(capture, 2200);
  EXPECT_FALSE(GetEtatLecture().finAtteinte.load());
  const std::vector<uint8_t> passe = {61, 62, 63, 60, 61, 62, 63};
  for (uint8_t ch = 0; ch < 2; ++ch) {
    const std::vector<MessageCapture> notes = capture.DeStatut(0x90 | ch);
    ASSERT_EQ(notes.size(), 3 * passe.size() + 1) << +ch;
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].octets[1], passe[i % passe.size()] + 12 * ch) << i;
      EXPECT_NEAR(notes[i].ms, static_cast<int>(i / passe.size()) * 3500 + static_cast<int>(i % passe.size()) * 500, 10) << i;
    }
    // Every note struck ends before the next starts.
    EXPECT_GE(capture.DeStatut(0x80 | ch).size(), 3 * passe.size()) << +ch;
  }
  EXPECT_EQ(GetLecturesPartitionPendantPas(), 0);
}

TEST_F(Sequenceur, AStartMeasureAtTheEndPlaysFromTheBeginning) {
  CaptureMidi capture;
  (*score)->playStartMeasure = 4;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  EXPECT_EQ((*score)->playStartMeasure, -1);
  EXPECT_EQ(GetEtatLecture().debutPlage.load(), 0);
  EXPECT_TRUE(GetEtatLecture().enLecture.load());
}

TEST_F(Sequenceur, AStaffThatCannotOpenItsOutputStopsTheStart) {
  CaptureMidi capture;
  (*score)->instruments[1].port = 12;  // no such MIDI port
  ASSERT_FALSE(DemarreLecturePartition(score, 1));
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  EXPECT_FALSE(GetEtatLecture().enLecture.load());
}

// The warning names the staff; an unnamed one as the staff lists show it.
TEST_F(Sequenceur, TheWarningOfAStaffThatCannotOpenNamesIt) {
  CaptureMidi capture;
  (*score)->instruments[1].port = 12;
  const struct {
    const char* nom;
    const char* attendu;
  } cas[] = {{"Bass", "Bass"}, {"", "<...>"}};
  for (const auto& c : cas) {
    SetNomPortee((*score)->staves[1], c.nom);
    const int32_t avant = GetNbAvertissements();
    ASSERT_FALSE(DemarreLecturePartition(score, 1));
    ASSERT_EQ(GetNbAvertissements(), avant + 1) << c.nom;
    EXPECT_NE(std::string(GetDernierAvertissement()).find(c.attendu), std::string::npos) << GetDernierAvertissement();
  }
}

int gDialoguesDigit = 0;

TEST_F(Sequenceur, APlayThatRanOutOfVoicesOffersTheDigitalOutputSettingsAtItsStop) {
  ServicesLecture lecture{};
  lecture.dialogueReglagesDigit = [] { return ++gDialoguesDigit > 0; };
  InstalleServicesLecture(lecture);
  SetReponseConfirmation(true);
  // The offer needs the option on and at most 127 voices; only a play that took a sounding
  // voice is concerned.
  const struct {
    uint8_t option;
    int16_t voix;
    bool epuisees;
    int attendu;
  } cas[] = {{1, 64, true, 1}, {0, 64, true, 0}, {1, 128, true, 0}, {1, 64, false, 0}};
  for (const auto& c : cas) {
    ReglagesDigit& r = *GetReglagesDigit();
    const ReglagesDigit avant = r;
    r.OverflowVoix = c.option;
    r.NbVoix = c.voix;
    gDialoguesDigit = 0;
    CaptureMidi capture;
    ASSERT_TRUE(DemarreLecturePartition(score, 1));
    Joue(capture);
    GetEtatSynthe().voixEpuisees = c.epuisees;
    GetEtatLecture().heureFin = TickCount() - 2;
    IdleLecture();
    EXPECT_EQ(GetPartitionJouee(), nullptr);
    EXPECT_EQ(gDialoguesDigit, c.attendu) << int(c.option) << " " << c.voix << " " << c.epuisees;
    // Asked once: a second stop asks nothing.
    StoppeLecture(0, 0);
    EXPECT_EQ(gDialoguesDigit, c.attendu);
    GetEtatSynthe().voixEpuisees = false;
    r = avant;
  }
  SetReponseConfirmation(false);
  ResetServicesLecture();
}

TEST_F(Sequenceur, TheIdleTaskEndsPlayOnceTheDelayHasPassed) {
  CaptureMidi capture;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  SetRetardMidi(1, 20);  // 20 ms: one tick of 1/60 s
  Joue(capture);
  ASSERT_TRUE(GetEtatLecture().finAtteinte.load());
  GetEtatLecture().heureFin = TickCount() + 100;
  IdleLecture();
  EXPECT_EQ(GetPartitionJouee(), score);
  GetEtatLecture().heureFin = TickCount() - 2;
  IdleLecture();
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  SetRetardMidi(1, 0);
}

}  // namespace

namespace {

// Sets the timing offset (1/256 quarter) of one event of the fixture's first staff.
void Decale(PartitionHandle score, int32_t event, float offset) {
  PorteeHandle staff = (*score)->staves[0];
  reinterpret_cast<EvenementRecord*>(*(*staff)->events)[event].startDelay = offset;
}

}  // namespace

// The lead of the early notes from a tick on, and the ticks it spans at 120.
TEST_F(Sequenceur, EarlyNotesGiveTheLeadAndItsSpan) {
  const struct {
    float offset;
    int32_t from;
    int32_t lead, span;
  } cas[] = {
      {0.0f, 0, 0, 0},            // no early note
      {-128.0f, 0, 50, 20160},    // half a quarter early: 250 ms
      {-256.0f, 0, 100, 40320},
      {64.0f, 0, 0, 0},           // a late note leads nothing
      {-128.0f, 80640, 0, 0},     // the early note starts before the tick
  };
  for (const auto& c : cas) {
    Decale(score, 1, c.offset);
    const int32_t lead = CalculeAvanceMax(score, c.from);
    EXPECT_EQ(lead, c.lead) << c.offset << " " << c.from;
    SetScoreTimeScale(score, lead);
    // At a constant tempo both ways span trunc(L x 3.36 x T).
    EXPECT_EQ(TempoScaledDuration(score, 80640, true), c.span) << c.offset;
    EXPECT_EQ(TempoScaledDuration(score, 80640, false), c.span) << c.offset;
  }
  EXPECT_EQ(GetScoreTimeScale(nullptr), 0);
  EXPECT_EQ(CalculeAvanceMax(nullptr, 0), 0);
}

// With an early note the whole play runs the lead later on the clock, so that the early note
// sounds before its place; every note sounds once, and the end still closes every note.
TEST_F(Sequenceur, AnEarlyNoteSoundsBeforeItsPlaceAndEveryNoteOnce) {
  CaptureMidi capture;
  Decale(score, 1, -128.0f);
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  EXPECT_EQ(GetScoreTimeScale(score), 50);
  int k = Joue(capture);
  for (int fin = k + 100; k < fin; ++k) {
    capture.maintenantMs = k * 5;
    PlaySequencerStep();
    AdvancePlayClock();
  }
  for (uint8_t ch = 0; ch < 2; ++ch) {
    const std::vector<MessageCapture> notes = capture.DeStatut(0x90 | ch);
    ASSERT_EQ(notes.size(), 16u) << +ch;
    for (size_t i = 0; i < notes.size(); ++i) {
      const int attendu = 250 + static_cast<int>(i) * 500 - (ch == 0 && i == 1 ? 250 : 0);
      EXPECT_NEAR(notes[i].ms, attendu, 5) << +ch << " " << i;
    }
    EXPECT_EQ(capture.DeStatut(0x80 | ch).size(), 16u) << +ch;
  }
}

// An ornament sounds at its time: a trilled quarter plays its eight notes 62.5 ms apart from
// the upper note, each ended before the next of its pitch, and the next note on its beat.
TEST_F(Sequenceur, ATrilledNoteSoundsItsTrillAtItsTime) {
  PorteeHandle staff = staves[0];
  (*staves[1])->playbackSwitch2 = 0;
  ObjetPortee* o = GetSlotPortee(staff, GetOuCreeObjetSymbole(staff, 0));
  ASSERT_NE(o, nullptr);
  o->trille = 1;
  o->paramTrille[0] = 1;
  o->paramTrille[1] = 32;
  o->paramTrille[2] = 100;
  o->intervalleTrille = 2;
  CaptureMidi capture;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  Joue(capture, 200);
  std::vector<std::pair<int, int>> ons;
  for (const MessageCapture& m : capture.DeStatut(0x90)) ons.push_back({m.ms, m.octets[1]});
  ASSERT_GE(ons.size(), 9u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(ons[i].first, i * 62.5, 5) << i;
    EXPECT_EQ(ons[i].second, i % 2 == 0 ? 62 : 60) << i;
  }
  EXPECT_NEAR(ons[8].first, 500, 5);
  EXPECT_EQ(ons[8].second, 61);
  // Each pitch alternates on and off.
  int sonne[128] = {};
  for (const MessageCapture& m : capture.messages) {
    if ((m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0) {
      EXPECT_EQ(sonne[m.octets[1]], 0) << m.ms;
      sonne[m.octets[1]] = 1;
    } else if ((m.octets[0] & 0xF0) == 0x80 || (m.octets[0] & 0xF0) == 0x90) {
      sonne[m.octets[1]] = 0;
    }
  }
}

// Tied notes sound once: one note-on at the first note, one note-off at the end of the last; a
// slur strikes again. Staff 0 alone: 60 61 62 63 in quarters, pitches made equal to tie.
TEST_F(Sequenceur, ATiedNoteIsStruckOnceAndEndsWithItsLastNote) {
  (*staves[1])->playbackSwitch2 = 0;
  struct Cas {
    const char* nom;
    std::vector<int> lies;  // each event tied to the next
    int32_t typeLien;
    float jouee;            // played length of the first event, percent
    std::vector<std::pair<int, int>> notes;  // (start, end) in ms of the first bar's 60s
  };
  const std::vector<Cas> cas = {
      {"tie", {0}, 2, 100.0f, {{0, 1000}}},
      {"chain of three", {0, 1}, 2, 100.0f, {{0, 1500}}},
      {"shortened first note", {0}, 2, 50.0f, {{0, 1000}}},
      {"slur", {0}, 0, 100.0f, {{0, 500}, {500, 1000}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    PorteeHandle staff = staves[0];
    for (int n = 0; n < 16; ++n) {
      Ev(staff, n).pitch = static_cast<int16_t>(60 + n % 4);
      Ev(staff, n).playedLength = 100.0f;
    }
    for (int n : c.lies) Ev(staff, n + 1).pitch = 60;
    Ev(staff, 0).playedLength = c.jouee;
    for (int n : c.lies) {
      ASSERT_TRUE(RelieSymboles(staff, n, staff, n + 1, JeuLiaisons));
      GetObjetSymbole(staff, n)->liaison.typeLien = c.typeLien;
    }
    CaptureMidi capture;
    ASSERT_TRUE(DemarreLecturePartition(score, 1));
    Joue(capture, 400);
    StoppeLecture(0, 0);
    std::vector<std::pair<int, int>> notes;
    for (const MessageCapture& m : capture.messages) {
      if (m.octets.size() != 3 || m.octets[1] != 60 || m.ms >= 1900) continue;
      if (m.octets[0] == 0x90 && m.octets[2] > 0) notes.push_back({m.ms, -1});
      if ((m.octets[0] == 0x80 || (m.octets[0] == 0x90 && m.octets[2] == 0)) && !notes.empty()) notes.back().second = m.ms;
    }
    ASSERT_EQ(notes.size(), c.notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_NEAR(notes[i].first, c.notes[i].first, 10) << i;
      EXPECT_NEAR(notes[i].second, c.notes[i].second, 10) << i;
    }
    for (int n : c.lies) RelieSymboles(staff, n, staff, -1, JeuLiaisons);
  }
}

namespace {

// What the play hands an output: each note given (event, new-note flag, length in ms) and each
// note ended (event).
struct AppelsSortie {
  std::vector<std::tuple<int, int, int32_t>> joues;
  std::vector<int> arretes;
};
AppelsSortie gAppels;

int IndexEvenement(PorteeHandle staff, const EvenementRecord* ev) {
  return static_cast<int>(ev - reinterpret_cast<const EvenementRecord*>(*(*staff)->events));
}
void JoueEnregistre(PorteeHandle staff, PorteeRecord*, EvenementRecord* ev, int32_t, int16_t, int16_t, uint8_t nouvelle,
                    int32_t ms) {
  if (staff != nullptr && ev != nullptr) gAppels.joues.emplace_back(IndexEvenement(staff, ev), nouvelle, ms);
}
void ArreteEnregistre(PorteeHandle staff, PorteeRecord*, EvenementRecord* ev, int32_t, uint8_t, int32_t) {
  if (staff != nullptr && ev != nullptr) gAppels.arretes.push_back(IndexEvenement(staff, ev));
}
bool InstalleEnregistreuse(PorteeRecord* bloc) {
  InstalleSortieMuette(bloc);
  SetSlotSortie(bloc, kSlotJoueNote, &JoueEnregistre);
  SetSlotSortie(bloc, kSlotArreteNote, &ArreteEnregistre);
  return true;
}

}  // namespace

// Every output hears a tie as one note: the first event given for the whole tie's length (a
// sample keeps sounding that long), the continuation handed over as no new note, one end.
TEST_F(Sequenceur, AnOutputIsGivenATieAsOneNoteOfTheWholeLength) {
  (*staves[1])->playbackSwitch2 = 0;
  PorteeHandle staff = staves[0];
  Ev(staff, 1).pitch = 60;
  Ev(staff, 2).pitch = 60;
  for (int n : {0, 1}) {
    ASSERT_TRUE(RelieSymboles(staff, n, staff, n + 1, JeuLiaisons));
    GetObjetSymbole(staff, n)->liaison.typeLien = 2;
  }
  ServicesLecture s = GetServicesLecture();
  s.installeSortieMidi = InstalleEnregistreuse;
  InstalleServicesLecture(s);
  gAppels = {};
  CaptureMidi capture;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  Joue(capture, 400);
  StoppeLecture(0, 0);
  ASSERT_GE(gAppels.joues.size(), 4u);
  // Three quarters at 120: 1500 ms, then the rest of the tie, then the next note alone.
  const auto [e0, n0, ms0] = gAppels.joues[0];
  const auto [e1, n1, ms1] = gAppels.joues[1];
  const auto [e2, n2, ms2] = gAppels.joues[2];
  const auto [e3, n3, ms3] = gAppels.joues[3];
  EXPECT_EQ(std::make_tuple(e0, n0, e1, n1, e2, n2, e3, n3), std::make_tuple(0, 1, 1, 0, 2, 0, 3, 1));
  EXPECT_NEAR(ms0, 1500, 10);
  EXPECT_NEAR(ms1, 1000, 10);
  EXPECT_NEAR(ms2, 500, 10);
  EXPECT_NEAR(ms3, 500, 10);
  ASSERT_GE(gAppels.arretes.size(), 2u);
  EXPECT_EQ(gAppels.arretes[0], 2);
  EXPECT_EQ(gAppels.arretes[1], 3);
  gAppels = {};
}
