// A preview on an instrument of a MIDI source: its program, then its notes on the instrument's
// channel and port, each sent at once (the play's queues are stopped while a preview sounds).
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/playback/SortiesSon.h"
#include "engine/score/InstrumentRecord.h"
#include "toolkit/sound/IxelSeqFake.h"

namespace {

struct EnvoiEcoute {
  friend void PrintTo(const EnvoiEcoute& e, std::ostream* os) {
    *os << e.slot << (e.direct ? " direct" : " queued");
    for (int o : e.octets) *os << ' ' << o;
  }
  int32_t slot;
  bool direct;
  std::vector<int> octets;
  bool operator==(const EnvoiEcoute&) const = default;
};

std::vector<EnvoiEcoute> EnvoisEcoute() {
  std::vector<EnvoiEcoute> v;
  SeqEnvoiEnregistre e{};
  for (int32_t i = 0; SeqFakeEnvoi(i, &e); ++i) {
    uint8_t o[3];
    const int32_t n = SeqOctetsEvenement(e.evenement, o);
    v.push_back({e.slot, e.evenement.queue < 0, std::vector<int>(o, o + n)});
  }
  return v;
}

class EcouteMidi : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineGlobals();
    InstalleSeqFake();
    SeqFakeAjoutePort(20, 0, "Synth A", "In", kSeqCapEcriture | kSeqCapAbonnementEcriture);
    SetPeripheriqueConfiguration(4, "Synth A", "20:0");
    envoisAvant = *GetEnvoisMidi();
    InstalleEnvoiMidi();
  }
  void TearDown() override {
    FermeSortiesMidi();
    *GetEnvoisMidi() = envoisAvant;
    RetireSeqFake();
  }
  EnvoisMidi envoisAvant{};
};

TEST_F(EcouteMidi, TheProgramThenEachNoteGoOutAtOnceOnTheInstrumentsChannel) {
  InstrumentRecord ins{};
  ins.source = FourCC("midi");
  ins.port = 0;
  ins.canal = 2;
  ins.programme = 5;
  SortieEcoute out{};
  ASSERT_TRUE(AttacheEcouteMidi(&ins, &out));
  ASSERT_NE(out.ouvre, nullptr);
  out.ouvre(nullptr, nullptr, 0);
  out.noteOn(nullptr, nullptr, 60, 2, 0, 100.0f, 0, 90);
  out.noteOn(nullptr, nullptr, 64, 2, 0, 100.0f, 0, 0);
  out.noteOff(nullptr, nullptr, 60, 0);
  EXPECT_EQ(EnvoisEcoute(), (std::vector<EnvoiEcoute>{{0, true, {0xC2, 5}},
                                                      {0, true, {0x92, 60, 90}},
                                                      {0, true, {0x92, 64, 64}},  // no velocity: 64
                                                      {0, true, {0x82, 60, 0}}}));
  // Sources the synthesizer plays, and ports past the last, are not MIDI previews.
  for (const auto& [source, port] : {std::pair{FourCC("exmo"), 0}, std::pair{FourCC("midi"), 12}}) {
    ins.source = source;
    ins.port = port;
    EXPECT_FALSE(AttacheEcouteMidi(&ins, &out));
  }
}

}  // namespace
