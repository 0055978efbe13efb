// The MIDI channel activity: bars that rise to a note's velocity and sink one unit a refresh,
// programs that a port change forgets, channels past 15 ignored, and the entries fed from
// another thread while the refresh runs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/playback/ActiviteMidi.h"
#include "toolkit/core/StateResets.h"

namespace {

class ActiviteMidi : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVuMetreOuvert(true);
    SetFiltrePortVuMetre(-1);
  }
  void TearDown() override {
    SetVuMetreOuvert(false);
    for (int16_t c = 0; c < kCanauxVuMetre; ++c)
      while (BaisseNiveauVuMetre(c) > 0) {
      }
  }
};

TEST_F(ActiviteMidi, ABarRisesToTheVelocityAndSinksOneUnitARefresh) {
  const uint8_t note[3] = {0x99, 60, 127};
  SignaleMessageVuMetre(0, 3, note);
  EXPECT_EQ(GetNiveauVuMetre(9), 127) << "channel 10's bar at full height";
  SignaleNoteVuMetre(0, 9, 62, 40);
  EXPECT_EQ(GetNiveauVuMetre(9), 127) << "a softer note does not lower it";
  for (int i = 0; i < 126; ++i) BaisseNiveauVuMetre(9);
  EXPECT_EQ(GetNiveauVuMetre(9), 1);
  BaisseNiveauVuMetre(9);
  EXPECT_EQ(GetNiveauVuMetre(9), 0) << "empty after 127 refreshes";
  EXPECT_EQ(BaisseNiveauVuMetre(9), 0) << "an empty bar stays empty";
  // A note-on of velocity 0 is a note-off.
  const uint8_t off[3] = {0x92, 60, 0};
  SignaleMessageVuMetre(0, 3, off);
  EXPECT_EQ(GetNiveauVuMetre(2), 0);
}

TEST_F(ActiviteMidi, ProgramsFollowTheWatchedPortAndChannelsPast15AreIgnored) {
  const uint8_t programme[2] = {0xC1, 32};
  SignaleMessageVuMetre(3, 2, programme);
  EXPECT_EQ(GetProgrammeVuMetre(1), 33);
  SetFiltrePortVuMetre(2);
  EXPECT_EQ(GetProgrammeVuMetre(1), -1) << "a port change forgets every program";
  SignaleProgrammeVuMetre(3, 1, 5);
  EXPECT_EQ(GetProgrammeVuMetre(1), -1) << "another port";
  SignaleProgrammeVuMetre(2, 1, 5);
  EXPECT_EQ(GetProgrammeVuMetre(1), 6);
  EffaceCanalVuMetre(-1, 1);
  EXPECT_EQ(GetProgrammeVuMetre(1), -1);
  for (int16_t c : {16, 17, -1}) {
    SignaleNoteVuMetre(-1, c, 60, 100);
    SignaleProgrammeVuMetre(2, c, 4);
    EffaceCanalVuMetre(-1, c);
    EXPECT_EQ(GetNiveauVuMetre(c), 0) << c;
    EXPECT_EQ(GetProgrammeVuMetre(c), -1) << c;
  }
  // Closed, nothing moves.
  SetVuMetreOuvert(false);
  SignaleNoteVuMetre(-1, 4, 60, 100);
  EXPECT_EQ(GetNiveauVuMetre(4), 0);
}

// A thread sends notes and programs while this one refreshes: every value stays in range.
TEST_F(ActiviteMidi, EntriesFromAnotherThreadDuringTheRefreshStayInRange) {
  std::atomic<bool> fin{false};
  std::thread sortie([&] {
    for (int i = 0; i < 20000 && !fin.load(); ++i) {
      const uint8_t note[3] = {static_cast<uint8_t>(0x90 | (i % 16)), 60, static_cast<uint8_t>(1 + i % 127)};
      const uint8_t prog[2] = {static_cast<uint8_t>(0xC0 | (i % 16)), static_cast<uint8_t>(i % 128)};
      SignaleMessageVuMetre(0, 3, note);
      SignaleMessageVuMetre(0, 2, prog);
    }
  });
  for (int k = 0; k < 2000; ++k)
    for (int16_t c = 0; c < kCanauxVuMetre; ++c) {
      const int16_t n = BaisseNiveauVuMetre(c);
      ASSERT_GE(n, 0);
      ASSERT_LE(n, 127);
      const int16_t p = GetProgrammeVuMetre(c);
      ASSERT_TRUE(p == -1 || (p >= 1 && p <= 128)) << p;
    }
  fin = true;
  sortie.join();
}

}  // namespace
