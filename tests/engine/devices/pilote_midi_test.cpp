// The MIDI driver through the recording sequencer: the scheduling of messages on the output
// queues, the panic and closing, the timer task, the keeping in step with the PCM clock, and
// the real sequencer's absence on this machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/Recording.h"
#include "toolkit/sound/IxelSeqFake.h"

namespace {

// One message as the fake recorded it; when direct is true the event was on no queue.
struct Envoye {
  int32_t slot;
  bool direct;
  uint32_t tick;
  std::vector<int> octets;
};

// Reads the fake's log from index 0 until it has no more entries, so the order is that of sending.
// Each event is turned back into MIDI bytes, which lets the tests compare with what they passed
// in; an event with no byte form gives an empty list.
std::vector<Envoye> Envois() {
  std::vector<Envoye> v;
  SeqEnvoiEnregistre e{};
  for (int32_t i = 0; SeqFakeEnvoi(i, &e); ++i) {
    uint8_t o[3];
    const int32_t n = SeqOctetsEvenement(e.evenement, o);
    v.push_back({e.slot, e.evenement.queue < 0, e.evenement.tick, std::vector<int>(o, o + n)});
  }
  return v;
}

// A fake with a device on 20:0 and 21:0 named in output entries 1 and 2.
class PiloteMidi : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineGlobals();
    InstalleSeqFake();
    SeqFakeAjoutePort(20, 0, "Synth A", "In", kSeqCapEcriture | kSeqCapAbonnementEcriture);
    SeqFakeAjoutePort(21, 0, "Synth B", "In", kSeqCapEcriture | kSeqCapAbonnementEcriture);
    SetPeripheriqueConfiguration(4, "Synth A", "20:0");
    SetPeripheriqueConfiguration(5, "Synth B", "21:0");
  }
  void TearDown() override { RetireSeqFake(); }
};

// The length passed on is the size of the vector, so a case can send a cut or empty message just
// by listing fewer bytes.
void Envoie(int16_t slot, std::vector<uint8_t> octets) {
  EnvoieMessageMidi(nullptr, slot, static_cast<int16_t>(octets.size()), octets.data());
}

TEST_F(PiloteMidi, OpeningMakesPortsAndAFrozenQueueAndMessagesLandTwentyTicksOn) {
  ASSERT_TRUE(OuvreSortieMidi(0));
  EtatSortieMidi s{};
  ASSERT_TRUE(GetEtatSortieMidi(0, &s));
  // A message's tick is the play step less the slot's offset: step 0 with an offset of -20 lands
  // on tick 20, as checked below.
  EXPECT_EQ(s.offset, -20);
  EXPECT_EQ(s.destClient, 20);
  EXPECT_EQ(s.tempoRunning, 0);
  // The queue is started once, and it is the tempo that holds it still: this huge value while
  // stopped, 5000 microseconds (the 5 ms step) while running. A pause puts the huge value back.
  EXPECT_EQ(SeqFakeTempo(s.queue), 900000000u);
  EXPECT_EQ(SeqFakeNbControles(s.queue, kSeqDemarreQueue), 1);
  EXPECT_GE(SeqFakePortNomme("Vorlane Application OUT 1"), 0);
  EXPECT_TRUE(SeqFakeConnecte(s.port, {20, 0}));

  Envoie(0, {0x90, 60, 64});
  auto v = Envois();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].slot, 0);
  EXPECT_FALSE(v[0].direct);
  EXPECT_EQ(v[0].tick, 20u);
  EXPECT_EQ(v[0].octets, (std::vector<int>{0x90, 60, 64}));

  StartMidiQueues();
  ASSERT_TRUE(GetEtatSortieMidi(0, &s));
  EXPECT_EQ(s.tempoRunning, 1);
  EXPECT_EQ(SeqFakeTempo(s.queue), 5000u);
  PauseQueuesMidi();
  EXPECT_EQ(SeqFakeTempo(s.queue), 900000000u);
}

TEST_F(PiloteMidi, TheLongestDelayedOutputGetsItsMessageFirst) {
  // Delays are given in milliseconds against entries counted from 1, while slots count from 0. 100
  // ms makes 20 ticks of 5 ms, which is the maximum read back below and the gap between the two
  // sends.
  SetRetardMidi(1, 100);
  SetRetardMidi(2, 0);
  ASSERT_TRUE(OuvreSortieMidi(0));
  ASSERT_TRUE(OuvreSortieMidi(1));
  EXPECT_EQ(GetRetardMidiMax(), 20);
  Envoie(0, {0x90, 60, 64});
  Envoie(1, {0x90, 60, 64});
  auto v = Envois();
  ASSERT_EQ(v.size(), 2u);
  // Slot 0 needs the most time to sound, so the other slot's message is put 20 ticks later and
  // both are heard together.
  EXPECT_EQ(v[1].tick - v[0].tick, 20u);
}

TEST_F(PiloteMidi, TicksNeverGoBackAndNegativeOnesSendDirectly) {
  ASSERT_TRUE(OuvreSortieMidi(0));
  const uint8_t loin[] = {0x80, 60, 0, 0xFF};
  EnvoieOctetsMidi(0, 100, loin);  // tick 120
  Envoie(0, {0x90, 62, 64});       // tick 20, held at 120
  RecaleSortiesMidi();             // offset 10: step 0 is tick -10
  Envoie(0, {0x90, 64, 64});
  auto v = Envois();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].tick, 120u);
  EXPECT_EQ(v[1].tick, 120u);
  // The second message works out at tick 20 but is raised to 120, the last tick used, so that it
  // cannot overtake the note off sent before it. The third works out at -10, which no queue can
  // hold, so it goes out directly and is not raised to 120.
  EXPECT_FALSE(v[1].direct);
  EXPECT_TRUE(v[2].direct);
}

TEST_F(PiloteMidi, ConvertsEachStatusAndSendsNothingShort) {
  struct Cas {
    std::vector<uint8_t> octets;
    std::vector<int> envoye;  // empty: nothing sent
    int16_t genre;
    int32_t valeur;
  };
  // A bend is the 14-bit value less 8192: bytes 0x00 0x40 make 64 * 128 = 8192, so 0, and 0x7F
  // 0x7F make 16383, so 8191. A genre of -1 marks a message too short for its status, which must
  // send nothing. 0xF8 differs: an event is recorded, but it converts back to no bytes.
  const Cas cas[] = {
      {{0xE0, 0x00, 0x40}, {0xE0, 0x00, 0x40}, kSeqPitchBend, 0},
      {{0xE0, 0x7F, 0x7F}, {0xE0, 0x7F, 0x7F}, kSeqPitchBend, 8191},
      {{0xE3, 0x00, 0x00}, {0xE3, 0x00, 0x00}, kSeqPitchBend, -8192},
      {{0xB2, 7, 100}, {0xB2, 7, 100}, kSeqControleur, 100},
      {{0xC5, 19}, {0xC5, 19}, kSeqProgramme, 19},
      {{0xD1, 33}, {0xD1, 33}, kSeqPressionCanal, 33},
      {{0xA0, 60, 9}, {0xA0, 60, 9}, kSeqPressionNote, 0},
      {{0xF8}, {}, kSeqSysteme, 0},
      {{0x90, 60}, {}, -1, 0},
      {{0xC0}, {}, -1, 0},
      {{}, {}, -1, 0},
  };
  ASSERT_TRUE(OuvreSortieMidi(0));
  for (const Cas& c : cas) {
    // The log is emptied for each case, so that entry 0 is the event of this case.
    SeqFakeEffaceEnvois();
    Envoie(0, c.octets);
    SeqEnvoiEnregistre e{};
    if (c.genre < 0) {
      EXPECT_EQ(SeqFakeNbEnvois(), 0) << int(c.octets.empty() ? 0 : c.octets[0]);
      continue;
    }
    ASSERT_TRUE(SeqFakeEnvoi(0, &e)) << int(c.octets[0]);
    EXPECT_EQ(e.evenement.genre, c.genre);
    // The value is compared for these three kinds only; the others are checked through their
    // bytes.
    if (c.genre == kSeqPitchBend || c.genre == kSeqControleur || c.genre == kSeqProgramme) {
      EXPECT_EQ(e.evenement.valeur, c.valeur) << int(c.octets[0]);
    }
    auto v = Envois();
    EXPECT_EQ(v[0].octets, c.envoye) << int(c.octets[0]);
  }
  // An empty slot drops its messages.
  SeqFakeEffaceEnvois();
  Envoie(3, {0x90, 60, 64});
  Envoie(13, {0x90, 60, 64});
  Envoie(-1, {0x90, 60, 64});
  EXPECT_EQ(SeqFakeNbEnvois(), 0);
}

TEST_F(PiloteMidi, ClosingSendsThePanicAndKeepsThePortsWhenAlwaysOpen) {
  for (bool toujours : {false, true}) {
    SCOPED_TRACE(toujours);
    // Run again by hand for each pass: it resets the globals and installs the fake anew, so the
    // second pass does not count the sends, ports and queues of the first.
    SetUp();
    SetMidiAlwaysOpen(toujours);
    ASSERT_TRUE(OuvreSortieMidi(0));
    const int32_t ports = SeqFakeNbPorts();
    FermeSortieMidi(0);
    auto v = Envois();
    // One message a channel: controller 127, a channel mode message that also turns the notes off.
    // They go out directly, since a queue about to be closed would not deliver them in time.
    ASSERT_EQ(v.size(), 16u);
    for (int canal = 0; canal < 16; ++canal) {
      EXPECT_TRUE(v[canal].direct);
      EXPECT_EQ(v[canal].octets, (std::vector<int>{0xB0 + canal, 127, 0}));
    }
    EXPECT_EQ(GetDernierTickMidi(), kTickJamais);
    EXPECT_EQ(IsSortieMidiOuverte(0), toujours);
    EXPECT_EQ(SeqFakeNbPorts(), toujours ? ports : 0);
    ASSERT_TRUE(OuvreSortieMidi(0));
    // This counts the queues allocated since the fake was installed, not those in use. Ports kept
    // open reuse the first queue, giving 1; a real closing makes the second opening allocate
    // another, giving 2.
    EXPECT_EQ(SeqFakeNbQueuesAllouees(), toujours ? 1 : 2);
    // Put back so that the setting does not carry over to whatever runs next.
    SetMidiAlwaysOpen(false);
  }
}

TEST_F(PiloteMidi, AnOutputFailingHalfWayLeavesNothingBehind) {
  for (const char* operation : {"analyseAdresse", "alloueQueue", "connecteVers", "tailleReserves"}) {
    SCOPED_TRACE(operation);
    SetUp();
    // The client is opened before the failure is set, so the failure strikes in the steps of the
    // output itself.
    OuvreClientMidi();
    SeqFakeEchec(operation, -22);
    // Three tries in a row, because a port or queue left by one failed opening would add up and
    // show in the counts below.
    for (int essai = 0; essai < 3; ++essai) EXPECT_FALSE(OuvreSortieMidi(0));
    EXPECT_FALSE(IsSortieMidiOuverte(0));
    EXPECT_EQ(SeqFakeNbPorts(), 0);
    EXPECT_EQ(SeqFakeNbQueues(), 0);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix;
    // the rest of the text depends on the operation.
    EXPECT_EQ(std::string(GetErreurMidi()).rfind("MIDI ERROR in ", 0), 0u) << GetErreurMidi();
  }
  SetUp();
  SeqFakeEchec("connecteVers", -22);
  EXPECT_FALSE(OuvreSortieMidi(0));
  // The injected -22 is the negative of EINVAL, which gives the text in brackets.
  EXPECT_STREQ(GetErreurMidi(), "MIDI ERROR in subscribe (Invalid argument)");
}

// The services are plain functions, so their calls are counted in globals, which the timer test
// sets to 0 before it starts.
int32_t gPasHorloge = 0;
int32_t gPasSequenceur = 0;
bool EnLectureMidi() { return true; }
void AvanceHorloge() { ++gPasHorloge; }
void PasSequenceur() { ++gPasSequenceur; }

TEST_F(PiloteMidi, TheTimerTaskStepsThePlayClockEveryFiveMilliseconds) {
  ServicesJeuMidi services{};
  services.enLecture = EnLectureMidi;
  services.avanceHorlogeJeu = AvanceHorloge;
  services.pasSequenceur = PasSequenceur;
  InstalleServicesJeuMidi(&services);
  gPasHorloge = gPasSequenceur = 0;
  // The first call only takes 100 as its starting time. The second finds 12 ms gone by, which
  // holds two whole steps of 5 ms.
  SeqFakeSetHorloge(100);
  TacheMidi(nullptr);
  SeqFakeSetHorloge(112);
  TacheMidi(nullptr);
  EXPECT_EQ(gPasHorloge, 2);
  EXPECT_EQ(gPasSequenceur, 2);
  EXPECT_EQ(GetPasMidi(), 2);
  // The PCM output drives the clock while it is initialised.
  services.sortieDigitInitialisee = EnLectureMidi;
  // 88 ms later the timer would owe 17 steps, yet the count stays at 2. The table is changed after
  // it was installed and the change takes effect, so the driver reads the caller's table and not a
  // copy.
  SeqFakeSetHorloge(200);
  TacheMidi(nullptr);
  EXPECT_EQ(gPasHorloge, 2);
  // The installed table is a local of this test, so it must be taken out before it goes out of
  // scope.
  InstalleServicesJeuMidi(nullptr);
}

// A pause around an edit freezes the queues at their step: the resume counts on from it, so
// the next message lands after the last one sent, where a new start counts from 0 again.
TEST_F(PiloteMidi, AResumeCountsTheStepsOnFromThePause) {
  ServicesJeuMidi services{};
  services.enLecture = EnLectureMidi;
  services.avanceHorlogeJeu = AvanceHorloge;
  services.pasSequenceur = PasSequenceur;
  InstalleServicesJeuMidi(&services);
  ASSERT_TRUE(OuvreSortieMidi(0));
  StartMidiQueues();
  SeqFakeSetHorloge(100);
  TacheMidi(nullptr);
  // 500 ms after the first call: 100 steps of 5 ms.
  SeqFakeSetHorloge(600);
  TacheMidi(nullptr);
  EXPECT_EQ(GetPasMidi(), 100);
  Envoie(0, {0x90, 60, 64});
  PauseQueuesMidi();
  EtatSortieMidi s{};
  ASSERT_TRUE(GetEtatSortieMidi(0, &s));
  EXPECT_EQ(s.tempoRunning, 0);
  // The edit takes a second: its time is not counted.
  ReprendQueuesMidi();
  ASSERT_TRUE(GetEtatSortieMidi(0, &s));
  EXPECT_EQ(s.tempoRunning, 1);
  // The first call after the resume takes 1600 as its new starting time, so the second spent
  // paused adds nothing. The 50 ms up to 1650 add 10 steps, from 100 to 110, and the two notes end
  // up 10 ticks apart.
  SeqFakeSetHorloge(1600);
  TacheMidi(nullptr);
  SeqFakeSetHorloge(1650);
  TacheMidi(nullptr);
  EXPECT_EQ(GetPasMidi(), 110);
  Envoie(0, {0x80, 60, 0});
  StartMidiQueues();
  EXPECT_EQ(GetPasMidi(), 0);
  Envoie(0, {0x90, 62, 64});
  auto v = Envois();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[1].tick - v[0].tick, 10u);
  InstalleServicesJeuMidi(nullptr);
}

// 1000 ms of PCM time, which is 200 steps of 5 ms.
int32_t TempsDigit() { return 1000; }

TEST_F(PiloteMidi, SynchronisingTakesEachSlotOffsetFromThePcmClock) {
  ASSERT_TRUE(OuvreSortieMidi(0));
  ASSERT_TRUE(OuvreSortieMidi(1));
  EtatSortieMidi a{}, b{};
  GetEtatSortieMidi(0, &a);
  GetEtatSortieMidi(1, &b);
  // Each offset is the PCM time in steps less the tick of the slot's own queue: 200 - 0 = 200 and
  // 200 - 30 = 170.
  SeqFakeSetTick(a.queue, 0);
  SeqFakeSetTick(b.queue, 30);
  SetTempsSortieDigitProc(TempsDigit);
  SynchroniseSortiesMidi();
  GetEtatSortieMidi(0, &a);
  GetEtatSortieMidi(1, &b);
  EXPECT_EQ(a.offset, 200);
  EXPECT_EQ(b.offset, 170);
  EXPECT_EQ(GetOffsetEnAttenteMidi(), 170);
  // Gives the slot the pending offset of 170 and then clears it, so kTickJamais here means that
  // nothing is waiting.
  RecaleSortiesMidi();
  GetEtatSortieMidi(0, &a);
  EXPECT_EQ(a.offset, 170);
  EXPECT_EQ(GetOffsetEnAttenteMidi(), kTickJamais);
  // The clock function is global to the driver, so it is removed for the tests that follow.
  SetTempsSortieDigitProc(nullptr);
}

TEST_F(PiloteMidi, ThePanicCoversEveryOpenOutput) {
  ASSERT_TRUE(OuvreSortieMidi(0));
  ASSERT_TRUE(OuvreSortieMidi(1));
  CoupeToutesNotesMidi();
  auto v = Envois();
  // Two outputs of 16 channels each, one slot finished before the next, so the second slot starts
  // at index 16.
  ASSERT_EQ(v.size(), 32u);
  EXPECT_EQ(v[0].slot, 0);
  EXPECT_EQ(v[16].slot, 1);
}

// Outside the fixture, so no fake stands in for the sequencer. The calls after the failed opening
// must do nothing, and the error text stays empty: an absent sequencer is not reported as an
// error.
TEST(PiloteMidiAlsa, WithoutASequencerNothingOpensAndNothingIsSent) {
  RetireSeqFake();
  SetPeripheriqueConfiguration(4, "Synth", "20:0");
  EXPECT_FALSE(OuvreSortieMidi(0));
  EXPECT_FALSE(IsClientMidiOuvert());
  EXPECT_FALSE(IsSortieMidiOuverte(0));
  Envoie(0, {0x90, 60, 64});
  CoupeToutesNotesMidi();
  StartMidiQueues();
  PauseQueuesMidi();
  FermeSortiesMidi();
  EXPECT_STREQ(GetErreurMidi(), "");
}

}  // namespace

namespace {

// Adds to the output fixture a readable device in input entry 3 and an input table filled by the
// MIDI driver. The base SetUp must run first, because it resets the globals and installs the fake
// that receives the new port.
class EntreeMidi : public PiloteMidi {
 protected:
  PiloteEntree pilote{};
  void SetUp() override {
    PiloteMidi::SetUp();
    SeqFakeAjoutePort(24, 0, "Keys", "Out", kSeqCapLecture | kSeqCapAbonnementLecture);
    SetPeripheriqueConfiguration(3, "Keys:Out", "24:0");
    ASSERT_TRUE(InitPiloteMidi(&pilote));
  }
  // The channel is fixed at 2, which is why the status bytes expected in the tests end in 2, as
  // 0x92.
  static SeqEvenement Note(int16_t genre, uint8_t note, uint8_t velocite, uint32_t tick = 0) {
    SeqEvenement e{};
    e.genre = genre;
    e.canal = 2;
    e.note = note;
    e.velocite = velocite;
    e.tick = tick;
    return e;
  }
};

TEST_F(EntreeMidi, InputEventsAreReadAsKindsAndRecordedAsBytes) {
  ASSERT_TRUE(OuvreEntreeMidi(&pilote));
  ASSERT_TRUE(IsEntreeMidiOuverte());
  struct Cas {
    SeqEvenement ev;
    int32_t kind;
    std::vector<int> octets;
  };
  SeqEvenement bend = Note(kSeqPitchBend, 0, 0);
  bend.valeur = 8191;
  SeqEvenement prog = Note(kSeqProgramme, 0, 0);
  prog.valeur = 19;
  // Note on and off read as kinds 1 and 2, a note on of velocity 0 counting as an off in both
  // forms. Bend and program keep their status as the kind. A system event has kind 0, so only the
  // channel is left in its first byte, 0x02.
  const Cas cas[] = {
      {Note(kSeqNoteOn, 60, 90), 1, {0x92, 60, 90}},
      {Note(kSeqNoteOn, 60, 0), 2, {0x82, 60, 0}},
      {Note(kSeqNoteOff, 61, 40), 2, {0x82, 61, 40}},
      {bend, 0xE0, {0xE2, 0x7F, 0x7F}},
      {prog, 0xC0, {0xC2, 19}},
      {Note(kSeqSysteme, 5, 6), 0, {0x02, 5, 6}},
  };
  for (const Cas& c : cas) {
    SeqFakeAjouteEntree(c.ev);
    EvenementEntree e{};
    ASSERT_TRUE(LitEvenementEntree(&pilote, &e));
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.channel, 2);
    EXPECT_EQ(e.data1, c.octets[1]);
    EXPECT_EQ(e.playTime, -1);
    // Reading takes the event out of the queue, so it is added again for the second reader, which
    // gives bytes where the first gives a kind.
    SeqFakeAjouteEntree(c.ev);
    int32_t n = 0, delta = 0;
    uint8_t octets[3] = {};
    ASSERT_TRUE(LitEvenementEnregistrementMidi(nullptr, &n, octets, &delta));
    EXPECT_EQ(std::vector<int>(octets, octets + n), c.octets);
  }
  EvenementEntree e{};
  EXPECT_FALSE(LitEvenementEntree(&pilote, &e));
}

// The input table's other operations: a fixed probe, and the toolkit's millisecond clock set,
// read, resumed and paused.
TEST_F(EntreeMidi, TheTableProbesAndDrivesTheMillisecondClock) {
  int16_t level = 0, note = 0;
  EXPECT_EQ(SondeEntree(&pilote, &level, &note), 100);
  EXPECT_EQ(level, 64);
  EXPECT_EQ(note, 70);
  ASSERT_TRUE(SetHorlogeEntree(&pilote, 123456));
  const int32_t ms = GetHorlogeEntree(&pilote);
  // The clock runs on between setting and reading, so the test allows a range of a minute and not
  // an exact value.
  EXPECT_GE(ms, 123456);
  EXPECT_LT(ms, 123456 + 60000);
  EXPECT_TRUE(ReprendHorlogeEntree(&pilote));
  EXPECT_TRUE(PauseHorlogeEntree(&pilote));
  // A zeroed table has no operations; the calls then answer -1 or false.
  PiloteEntree vide{};
  EXPECT_EQ(SondeEntree(&vide, &level, &note), -1);
  EXPECT_EQ(GetHorlogeEntree(&vide), -1);
  EXPECT_FALSE(SetHorlogeEntree(&vide, 5));
}

TEST_F(EntreeMidi, ARecordedEventIsTimedInQuarterNoteTicks) {
  ASSERT_TRUE(OuvreEntreeMidi(&pilote));
  StartMidiQueues();
  PauseQueuesMidi();
  // Queue ticks last 5 ms: 100 of them are 500 ms, a quarter at 120 a minute, so 192. The next
  // event comes 50 ticks later and gives 96, since a delta counts from the event before.
  SeqFakeAjouteEntree(Note(kSeqNoteOn, 60, 90, 100));
  int32_t n = 0, delta = 0;
  uint8_t octets[3] = {};
  ASSERT_TRUE(LitEvenementEnregistrementMidi(nullptr, &n, octets, &delta));
  EXPECT_EQ(delta, 192);
  SeqFakeAjouteEntree(Note(kSeqNoteOff, 60, 0, 150));
  ASSERT_TRUE(LitEvenementEnregistrementMidi(nullptr, &n, octets, &delta));
  EXPECT_EQ(delta, 96);
  // The recording's reader takes the input's events when no other source is installed.
  SeqFakeAjouteEntree(Note(kSeqNoteOn, 62, 80, 250));
  uint32_t ecart = 0;
  ASSERT_TRUE(ReadMidiRecordEvent(nullptr, &n, octets, &ecart));
  EXPECT_EQ(ecart, 192u);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(octets[0], 0x92);
  EXPECT_EQ(octets[1], 62);
  FermeEntreeMidi(&pilote);
  SeqFakeAjouteEntree(Note(kSeqNoteOn, 64, 80, 300));
  EXPECT_FALSE(ReadMidiRecordEvent(nullptr, &n, octets, &ecart)) << "the input is closed";
}

// Events played during a one-second count-in lie before the music: they come at its start, and
// the events after them keep their own times (deltas add up to the time since the count-in).
TEST_F(EntreeMidi, EventsOfTheCountInComeAtTheStartAndTheRestKeepTheirTimes) {
  // Static because the driver keeps the address: a failing ASSERT leaves the test before the
  // former table is put back, and the installed one must still exist then.
  static ServicesJeuMidi services{};
  const ServicesJeuMidi* avant = &GetServicesJeuMidi();
  services = *avant;
  services.dureeDecompte = [] { return 1000; };
  services.millisecondesEnTicks = nullptr;  // 120 a minute
  services.mapTemps = nullptr;
  InstalleServicesJeuMidi(&services);
  ASSERT_TRUE(OuvreEntreeMidi(&pilote));
  StartMidiQueues();
  PauseQueuesMidi();
  struct Cas {
    // The count-in of 1000 ms is taken off: tick 300 is 1500 ms, so 500 ms into the music, or 192;
    // tick 350 is 750 ms in, or 288.
    uint32_t tick;  // 5 ms steps since the queues started
    int32_t temps;  // the stream's time after the event, in 192ths of a quarter
  } cas[] = {
      {40, 0},    // 800 ms before the music
      {100, 0},   // 500 ms before
      {300, 192}, // a quarter in
      {350, 288},
      {400, 384},
  };
  int32_t temps = 0;
  for (const Cas& c : cas) {
    SeqFakeAjouteEntree(Note(kSeqNoteOn, 60, 90, c.tick));
    int32_t n = 0, delta = 0;
    uint8_t octets[3] = {};
    ASSERT_TRUE(LitEvenementEnregistrementMidi(nullptr, &n, octets, &delta));
    temps += std::max(delta, 0);  // the buffer writes a delta that goes back as 0
    EXPECT_EQ(temps, c.temps) << "tick " << c.tick;
  }
  InstalleServicesJeuMidi(avant);
}

TEST_F(EntreeMidi, ReopeningReusesTheQueueAndAnExistingThroughIsKept) {
  SetPeripheriqueConfiguration(2, "Synth B:In", "21:0");
  SeqFakeAjouteAbonnement({24, 0}, {21, 0});
  for (int fois = 0; fois < 3; ++fois) {
    ASSERT_TRUE(OuvreEntreeMidi(&pilote));
    EXPECT_STREQ(GetErreurMidi(), "MIDI ERROR in Through connection aleady set (Success)");
    ASSERT_TRUE(FermeEntreeMidi(&pilote));
    // Added again after each closing, so that the next opening also finds a connection already
    // made.
    SeqFakeAjouteAbonnement({24, 0}, {21, 0});
  }
  // Three openings share one allocated queue, while no port remains after the last closing.
  EXPECT_EQ(SeqFakeNbQueuesAllouees(), 1);
  EXPECT_EQ(SeqFakeNbPorts(), 0);
}

TEST_F(EntreeMidi, TheThroughDeviceGetsTheBankThenTheProgram) {
  SetPeripheriqueConfiguration(2, "Synth B:In", "21:0");
  InstrumentRecord r{};
  r.canal = 3;
  r.programme = 40;
  r.IsMidiBankChange = 1;
  // The bank is split into 7-bit halves: 300 = 2 * 128 + 44, so controller 0 carries 2 and
  // controller 32 carries 44. Both must come before the program change, as a synthesizer applies
  // the bank when the program arrives.
  r.MidiBankChange = 300;
  EnvoieProgrammeThru(&r);
  auto v = Envois();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].octets, (std::vector<int>{0xB3, 0, 2}));
  EXPECT_EQ(v[1].octets, (std::vector<int>{0xB3, 32, 44}));
  EXPECT_EQ(v[2].octets, (std::vector<int>{0xC3, 40}));
  EXPECT_TRUE(v[2].direct);
  // The port used for sending is gone again once the three messages are out.
  EXPECT_EQ(SeqFakeNbPorts(), 0);
  EXPECT_EQ(SeqFakeNbQueues(), 0);
}

}  // namespace
