// The metronome and the count-in: the schedule of a measure in each click mode, the
// count-in's clicks and length, and the clicks a playing score sends through MIDI, delayed
// by the lead like the music.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/devices/Peripheriques.h"
#include "engine/playback/Anticipation.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/MetronomeDecompte.h"
#include "support/CaptureMidi.h"
#include "support/ScoreFixture.h"
#include "support/SortiesLecture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::CaptureMidi;
using testsupport::MessageCapture;

struct Clic {
  int32_t time;
  int32_t kind;
  int16_t accent;
  bool operator==(const Clic& o) const { return time == o.time && kind == o.kind && accent == o.accent; }
};

std::ostream& operator<<(std::ostream& os, const Clic& c) {
  return os << "{" << c.time << ", " << c.kind << ", " << c.accent << "}";
}

std::vector<Clic> Programme() {
  const MetronomeClick* e = nullptr;
  const int16_t n = GetMetronomeSchedule(&e);
  std::vector<Clic> v;
  for (int16_t i = 0; i < n; ++i) v.push_back({e[i].time, e[i].kind, e[i].accent});
  return v;
}

// A note-on and its note-off 10080 ticks later for each (time, accent).
std::vector<Clic> Clics(std::initializer_list<std::pair<int32_t, int16_t>> ons) {
  std::vector<Clic> v;
  for (const auto& [t, a] : ons) {
    v.push_back({t, 1, a});
    v.push_back({t + 10080, 2, a});
  }
  return v;
}

// What the metronome staves' outputs were asked: one line per call.
std::vector<std::string>& Appels() {
  static std::vector<std::string> v;
  return v;
}
void NoteClicOn(PorteeHandle staff, PorteeRecord*, EvenementRecord*, int32_t, int16_t, int16_t, uint8_t, int32_t) {
  Appels().push_back("on " + std::to_string((*staff)->instrumentIndex));
}
void NoteClicOff(PorteeHandle staff, PorteeRecord*, EvenementRecord*, int32_t, uint8_t, int32_t) {
  Appels().push_back("off " + std::to_string((*staff)->instrumentIndex));
}

class Metronome : public ScoreFixture {
 protected:
  testsupport::SortiesLecture sorties;
  char nomPort[64] = {}, nomInterne[64] = {};
  void SetUp() override {
    MakeScore(4);
    (*score)->tempo = 120;
    auto* ins = reinterpret_cast<InstrumentRecord*>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord)), FourCC("inst")));
    ins[0].enService = 1;
    ins[0].source = FourCC("midi");
    ins[0].port = 0;
    ins[0].canal = 0;
    (*score)->instruments = ins;
    (*score)->instrumentCount = 1;
    // As a new score has them: no metronome instruments yet.
    (*score)->instrumentClic = -1;
    (*score)->instrumentCloche = -1;
    PorteeHandle staff = AddStaff();
    for (int n = 0; n < 16; ++n) Append(staff, {60, 40320});
    (*staff)->instrumentIndex = 0;
    (*staff)->fichier.IsPlayed = 1;
    (*staff)->playbackSwitch2 = 1;
    // MIDI output 1 exists: the metronome's instruments play through it.
    SetPeripheriqueConfiguration(4, "Test port", "test-port");
    Appels().clear();
  }
  void TearDown() override {
    StoppeLecture(0, 0);
    ResetMetronome();
    SetMetronomeBeatMute(-1);
    SetPeripheriqueConfiguration(4, "", "");
    IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
    (*score)->instruments = nullptr;
    ScoreFixture::TearDown();
  }
  void Signature(int m, int16_t num, int16_t den) {
    SignatureMesure& s = Mesure(score, m).signature;
    s.ActualTimeSignatureNumerator = num;
    s.ActualTimeSignatureDenominator = den;
    s.DisplayedTimeSignatureNumerator = num;
    s.DisplayedTimeSignatureNumerator2 = 0;
    s.DisplayedTimeSignatureDenominator = den;
    uint16_t masque[8] = {};
    CalculeMasqueGroupement(num, masque);
    std::memcpy(s.BeamMask, masque, sizeof masque);
  }
  // The two metronome staves with outputs that note their calls (the click's instrument
  // index first, then the bell's).
  void StavesQuiNotent() {
    ASSERT_TRUE(PrepareMetronome(score));
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle staff = (*score)->staves[i];
      if ((*staff)->kind != -1) continue;
      (*staff)->instrument = &(*score)->instruments[(*staff)->instrumentIndex];
      (*staff)->playbackSwitch2 = 1;
      SetSlotSortie(*staff, kSlotJoueNote, &NoteClicOn);
      SetSlotSortie(*staff, kSlotArreteNote, &NoteClicOff);
    }
  }
  std::string On(int16_t instrument) { return "on " + std::to_string(instrument); }
  std::string Off(int16_t instrument) { return "off " + std::to_string(instrument); }
  // Steps of 5 ms until the end or the limit.
  void Joue(CaptureMidi& capture, int limite = 10000) {
    for (int k = 0; k < limite && !GetEtatLecture().finAtteinte.load(); ++k) {
      capture.maintenantMs = k * 5;
      PlaySequencerStep();
      AdvancePlayClock();
    }
  }
  static std::vector<int32_t> Temps(const std::vector<MessageCapture>& v, int note = -1) {
    std::vector<int32_t> t;
    for (const MessageCapture& m : v)
      if (note < 0 || m.octets[1] == note) t.push_back(m.ms);
    return t;
  }
};

TEST_F(Metronome, EachClickModeSchedulesItsBeatsAndMutesOnlyTheFirstTwo) {
  const struct {
    int16_t num, den, mode;
    int16_t muet;  // -1 none
    std::vector<Clic> attendu;
  } cas[] = {
      {4, 4, 1, -1, Clics({{0, 1}, {40320, 0}, {80640, 0}, {120960, 0}})},
      {4, 4, 0, -1, Clics({{0, 1}, {40320, 0}, {80640, 0}, {120960, 0}})},
      {4, 4, 1, 2, Clics({{0, 1}, {40320, 0}, {120960, 0}})},
      {4, 4, 0, 2, Clics({{0, 1}, {40320, 0}, {120960, 0}})},
      {6, 8, 1, -1, Clics({{0, 1}, {60480, 0}})},
      // Six eighth units: the bell on the first, a click where the second group starts.
      {6, 8, 2, -1, Clics({{0, 1}, {60480, 0}})},
      {6, 8, 2, 1, Clics({{0, 1}, {60480, 0}})},
      {6, 8, 1, 1, Clics({{0, 1}})},
  };
  for (const auto& c : cas) {
    Signature(0, c.num, c.den);
    (*score)->metronomeMode = c.mode;
    SetMetronomeBeatMute(-1);
    if (c.muet >= 0) SetMetronomeBeatMute(c.muet);
    SetMetronomeStaves(score, nullptr, nullptr);
    PrepareMetronomeMeasure(score, 0, 0, false);
    EXPECT_EQ(Programme(), c.attendu) << c.num << "/" << c.den << " mode " << c.mode << " mute " << c.muet;
  }
  // A negative beat makes the muted beat sound again, at the next measure built.
  (*score)->metronomeMode = 1;
  Signature(0, 4, 4);
  SetMetronomeBeatMute(-1);
  SetMetronomeBeatMute(2);
  PrepareMetronomeMeasure(score, 0, 0, false);
  EXPECT_EQ(Programme().size(), 6u);
  SetMetronomeBeatMute(-1);
  PrepareMetronomeMeasure(score, 0, 0, false);
  EXPECT_EQ(Programme(), Clics({{0, 1}, {40320, 0}, {80640, 0}, {120960, 0}}));
  // Mode 2 follows the measure's own grouping: groups starting on units 2 and 5 of 6.
  Signature(0, 6, 8);
  (*score)->metronomeMode = 2;
  uint16_t masque[8] = {};
  SetBit128(1, 1, masque);
  SetBit128(4, 1, masque);
  std::memcpy(Mesure(score, 0).signature.BeamMask, masque, sizeof masque);
  PrepareMetronomeMeasure(score, 1, 0, false);
  PrepareMetronomeMeasure(score, 0, 0, false);
  EXPECT_EQ(Programme(), Clics({{0, 1}, {40320, 0}, {100800, 0}}));
}

TEST_F(Metronome, ACountInOfTwoBarsClicksTwiceThenFourTimesAndLastsItsLength) {
  SetMetronomeStaves(score, nullptr, nullptr);
  SetProgressCount(2);
  EXPECT_TRUE(IsCountInPending());
  GetEtatLecture().tempoCourant = 120.0;
  PrepareMetronomeMeasure(score, 0, 0, true);
  // Every count-in click is on the click slot.
  EXPECT_EQ(Programme(), Clics({{0, 0}, {80640, 0}, {161280, 0}, {201600, 0}, {241920, 0}, {282240, 0}}));
  EXPECT_EQ(GetCountInDuration(), 4000);
  // A slower play tempo makes a longer count-in.
  SetProgressCount(1);
  GetEtatLecture().tempoCourant = 60.0;
  PrepareMetronomeMeasure(score, 0, 0, true);
  EXPECT_EQ(Programme(), Clics({{0, 0}, {40320, 0}, {80640, 0}, {120960, 0}}));
  EXPECT_EQ(GetCountInDuration(), 4000);
  SetProgressCount(0);
  EXPECT_FALSE(IsCountInPending());
  GetEtatLecture().tempoCourant = 120.0;
}

TEST_F(Metronome, AStartInsideABeatSoundsItAtOnceAndSwitchingOffEndsTheBell) {
  (*score)->metronomeActif = 1;
  (*score)->metronomeMode = 1;
  StavesQuiNotent();
  const int16_t clic = (*score)->instrumentClic, cloche = (*score)->instrumentCloche;
  ASSERT_TRUE(IsMetronomeActive());
  // 5000 ticks into the second beat: that beat's click at once, nothing of the bell.
  PrepareMetronomeMeasure(score, 0, 45320, false);
  // A new schedule first silences what sounds.
  EXPECT_EQ(Appels(), (std::vector<std::string>{Off(clic), Off(cloche)}));
  Appels().clear();
  EXPECT_TRUE(PlayMetronomeStep(score, 45320, true));
  EXPECT_EQ(Appels(), (std::vector<std::string>{On(clic)}));
  // A new measure from its start: the bell sounds, and switching off ends it.
  PrepareMetronomeMeasure(score, 1, 0, false);
  Appels().clear();
  EXPECT_TRUE(PlayMetronomeStep(score, 0, true));
  EXPECT_EQ(Appels(), (std::vector<std::string>{On(cloche)}));
  Appels().clear();
  SetMetronomeActive(score, false);
  EXPECT_EQ(Appels(), (std::vector<std::string>{Off(clic), Off(cloche)}));
  // Off, the metronome does nothing.
  Appels().clear();
  EXPECT_FALSE(PlayMetronomeStep(score, 40320, true));
  EXPECT_TRUE(Appels().empty());
}

TEST_F(Metronome, AFullDelayQueueDropsTheNewestClicks) {
  (*score)->metronomeActif = 1;
  (*score)->metronomeMode = 1;
  StavesQuiNotent();
  // A lead longer than the filling: nothing comes due while 1600 entries are offered.
  (*score)->anticipation = 5000;
  PrepareMetronomeMeasure(score, 0, 0, false);
  Appels().clear();
  for (int k = 0; k < 200; ++k) {
    PlayMetronomeStep(score, 0, true);
    PlayMetronomeStep(score, 161279, true);
  }
  EXPECT_TRUE(Appels().empty());
  // The 999 kept are the first offered: the first sounds exactly one lead after its step.
  int pas = 400, premier = -1;
  for (; pas < 8000; ++pas) {
    PlayMetronomeStep(score, 161279, true);
    if (premier < 0 && !Appels().empty()) premier = pas + 1;
  }
  EXPECT_EQ(premier, 5001);
  EXPECT_EQ(Appels().size(), 999u);
  EXPECT_EQ(Appels().front(), On((*score)->instrumentCloche));
}

TEST_F(Metronome, APlayingScoreSendsTheBellAndTheClicksWithItsNotes) {
  (*score)->metronomeActif = 1;
  (*score)->metronomeMode = 1;
  CaptureMidi capture;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  Joue(capture);
  // Drum notes 34 (bell) and 33 (click) on channel 10, on the music's quarters.
  const std::vector<MessageCapture> ons = capture.DeStatut(0x99);
  const std::vector<int32_t> cloches = Temps(ons, 34), clics = Temps(ons, 33);
  EXPECT_EQ(cloches.size(), 4u);
  ASSERT_EQ(clics.size(), 12u);
  for (size_t i = 0; i < cloches.size(); ++i) EXPECT_NEAR(cloches[i], static_cast<int>(i) * 2000, 5) << i;
  const std::vector<int32_t> notes = Temps(capture.DeStatut(0x90));
  ASSERT_EQ(notes.size(), 16u);
  for (size_t i = 0; i < 16; ++i) {
    const std::vector<int32_t>& v = i % 4 == 0 ? cloches : clics;
    const int32_t t = v[i % 4 == 0 ? i / 4 : i - i / 4 - 1];
    EXPECT_EQ(t, notes[i]) << i;
  }
  // Each click ends a sixteenth (125 ms) after it sounds.
  const std::vector<int32_t> fins = Temps(capture.DeStatut(0x89), 33);
  ASSERT_EQ(fins.size(), 12u);
  for (size_t i = 0; i < fins.size(); ++i) EXPECT_NEAR(fins[i] - clics[i], 125, 5) << i;
  // No bell on the downbeat past the end, whose end would never come.
  EXPECT_EQ(capture.DeStatut(0x89).size(), 16u);
  // The stop takes the metronome staves off the score again.
  StoppeLecture(0, 0);
  EXPECT_EQ((*score)->staffCount, 1);
}

TEST_F(Metronome, ACountInPlaysBeforeTheMusicAndTheLeadDelaysTheClicksLikeTheNotes) {
  // An early note: the score's lead is 50 steps (250 ms at 120).
  Ev(staves[0], 4).startDelay = -128;
  CaptureMidi capture;
  // As the play start of a document with two count-in measures sets it.
  SetProgressCount(2);
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  EXPECT_EQ(GetScoreTimeScale(score), 50);
  Joue(capture);
  const std::vector<int32_t> clics = Temps(capture.DeStatut(0x99), 33);
  const std::vector<int32_t> notes = Temps(capture.DeStatut(0x90));
  ASSERT_EQ(clics.size(), 6u);
  ASSERT_EQ(notes.size(), 16u);
  // Two clicks a bar apart, then four a beat apart; the music begins a bar after the last.
  const int32_t attendus[] = {0, 1000, 2000, 2500, 3000, 3500};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(clics[i] - clics[0], attendus[i], 5) << i;
  // The count-in ends on the step past its length and the clock starts again on the next.
  EXPECT_NEAR(notes[0] - clics[0], 4005, 5);
  // The clicks come as late as the music: the lead behind the step that played them.
  EXPECT_NEAR(clics[0], 250, 5);
  EXPECT_NEAR(notes[1] - notes[0], 500, 5);
  EXPECT_NEAR(notes[4] - notes[0], 2000 - 250, 5);
  EXPECT_FALSE(IsCountInPending());
}

// Switched on while the score plays (as the metronome dialog's OK does), the play goes on with
// the metronome from where it was, and the stop takes its staves off as after any start.
TEST_F(Metronome, SwitchedOnDuringThePlayItClicksAndTheStopTakesItsStavesOff) {
  DocumentPartition doc{};
  doc.currentScore = score;
  (*score)->document = &doc;
  CaptureMidi capture;
  ASSERT_TRUE(DemarreLecturePartition(score, 1));
  Joue(capture, 300);  // 1.5 s: the last beat of the first bar, no metronome
  EXPECT_TRUE(capture.DeStatut(0x99).empty());
  (*score)->metronomeActif = 1;
  (*score)->metronomeMode = 1;
  ActualiseMetronomeEnLecture(score);
  EXPECT_TRUE(IsMetronomeActive());
  EXPECT_EQ((*score)->staffCount, 3);
  for (int k = 300; k < 10000 && !GetEtatLecture().finAtteinte.load(); ++k) {
    capture.maintenantMs = k * 5;
    PlaySequencerStep();
    AdvancePlayClock();
  }
  // The bells of bars 2 to 4, the first on time but for the two steps the restart takes.
  const std::vector<int32_t> cloches = Temps(capture.DeStatut(0x99), 34);
  ASSERT_EQ(cloches.size(), 3u);
  EXPECT_NEAR(cloches[0], 2000, 10);
  EXPECT_FALSE(Temps(capture.DeStatut(0x99), 33).empty());
  StoppeLecture(0, 0);
  EXPECT_EQ((*score)->staffCount, 1);
  EXPECT_FALSE(IsMetronomeActive());
  (*score)->document = nullptr;
}

TEST_F(Metronome, TheStopCancelsAPendingCountIn) {
  SetProgressCount(3);
  SetModeJoue(0);
  StoppeLecture(0, 0);
  EXPECT_FALSE(IsCountInPending());
}

}  // namespace
