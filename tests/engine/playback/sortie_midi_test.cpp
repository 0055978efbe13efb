// The MIDI primitives of the script MIDI object: each message's bytes, a value above 255 left
// out, the pedal from a percentage, the bend's two halves, and no message off the ports.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/playback/Playback.h"
#include "engine/playback/SortiesSon.h"
#include "support/CaptureMidi.h"

namespace sortie_midi {
namespace {

using Octets = std::vector<uint8_t>;

class PrimitivesMidi : public ::testing::Test {
 protected:
  // The bytes of every message sent since the last call.
  std::vector<Octets> Envoyes() {
    std::vector<Octets> v;
    for (const testsupport::MessageCapture& m : capture.messages) v.push_back(m.octets);
    capture.messages.clear();
    return v;
  }
  testsupport::CaptureMidi capture;
};

TEST_F(PrimitivesMidi, EachPrimitiveSendsItsMessageOnTheChannel) {
  struct Cas {
    void (*envoie)(PorteeHandle, int16_t, int16_t, int32_t);
    int32_t valeur;
    std::vector<Octets> attendu;
  } const cas[] = {
      {MidiProgramme, 41, {{0xC3, 41}}},
      {MidiProgramme, 300, {{0xC3}}},  // a value above 255 is left out
      {MidiChorus, 20, {{0xB3, 93, 20}}},
      {MidiReverb, 30, {{0xB3, 91, 30}}},
      {MidiModulation, 5, {{0xB3, 1, 5}}},
      {MidiVolume, 100, {{0xB3, 7, 100}}},
      {MidiVolume, 256, {{0xB3, 7}}},
      {MidiPan, 64, {{0xB3, 10, 64}}},
      {MidiPedale, 50, {{0xB3, 64, 64}}},
      {MidiPedale, 100, {{0xB3, 64, 127}}},
      {MidiPedale, 0, {{0xB3, 64, 0}}},
      {MidiBanque, 130, {{0xB3, 0, 1}, {0xB3, 32, 2}}},
      {MidiBend, 0, {{0xE3, 0x00, 0x40}}},
      {MidiBend, -8192, {{0xE3, 0x00, 0x00}}},
      {MidiBend, 8191, {{0xE3, 0x7F, 0x7F}}},
      {MidiBend, 100, {{0xE3, (8292 & 0x7F), (8292 >> 7)}}},
  };
  for (const Cas& c : cas) {
    c.envoie(nullptr, 2, 3, c.valeur);
    EXPECT_EQ(Envoyes(), c.attendu) << c.valeur;
  }
  MidiNoteOn(nullptr, 0, 9, 60, 100);
  MidiNoteOff(nullptr, 0, 9, 60, 64);
  EXPECT_EQ(Envoyes(), (std::vector<Octets>{{0x99, 60, 100}, {0x89, 60, 64}}));
  EXPECT_EQ(capture.messages.size(), 0u);
}

TEST_F(PrimitivesMidi, NothingGoesOutsideTheTwelvePortsAndSixteenChannels) {
  for (int16_t port : {int16_t{-1}, int16_t{12}}) MidiVolume(nullptr, port, 0, 100);
  for (int16_t ch : {int16_t{-1}, int16_t{16}}) MidiProgramme(nullptr, 0, ch, 1);
  EXPECT_TRUE(Envoyes().empty());
  MidiVolume(nullptr, 11, 15, 1);
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].port, 11);
}

// An instrument slot set up loses its program and bank; the through channel is the last
// instrument's until forgotten.
TEST_F(PrimitivesMidi, TheProgramIsClearedAndTheThroughChannelRemembered) {
  InstrumentRecord ins{};
  ins.programme = 12;
  ins.MidiBankChange = 300;
  ins.IsMidiBankChange = 1;
  ins.canal = 4;
  EffaceProgrammeMidi(&ins);
  EXPECT_EQ(ins.programme, 0);
  EXPECT_EQ(ins.MidiBankChange, 0);
  EXPECT_EQ(ins.IsMidiBankChange, 0);
  EXPECT_EQ(GetCanalThruMidi(), -1);
  SetCanalThruMidi(&ins);
  EXPECT_EQ(GetCanalThruMidi(), 4);
  OublieCanalThruMidi();
  EXPECT_EQ(GetCanalThruMidi(), -1);
}

}  // namespace
}  // namespace sortie_midi
