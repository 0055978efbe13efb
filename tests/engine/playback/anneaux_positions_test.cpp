// The rings of heard positions: sized for the output latency, merged within a tick, carried
// over skipped ticks, and read one latency late.
#include <gtest/gtest.h>

#include "engine/playback/Playback.h"
#include "engine/devices/Peripheriques.h"
#include "engine/playback/EtatLecture.h"

namespace {

class Anneaux : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRetardMidi(1, 20);  // 4 steps of 5 ms: one tick of 1/60 s
    InitAnneauxPositions();
  }
  void TearDown() override {
    LibereAnneauxPositions();
    SetRetardMidi(1, 0);
  }
  static void Ecrit(int32_t position, uint32_t heure) {
    GetEtatLecture().horlogePas = position;
    EcritAnneauxPositions(heure);
  }
  // The position heard when the target time (now - L - 1) is `cible`.
  static int32_t Entendue(uint32_t cible) {
    int32_t x[4] = {0, 0, 0, 0};
    EXPECT_TRUE(LitAnneauPositions(cible + LatenceAnneaux() + 1, x));
    return x[0];
  }
};

// The staves' rings follow the count and the capacity asked, and go with the others at the stop.
TEST_F(Anneaux, TheStaffRingsTakeTheCountAndCapacityAsked) {
  EXPECT_EQ(GetCapaciteAnneauPortee(0), -1);
  ASSERT_TRUE(ReserveAnneauxPortees(3, 64));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(GetCapaciteAnneauPortee(i), 64) << i;
  EXPECT_EQ(GetCapaciteAnneauPortee(3), -1);
  EXPECT_EQ(GetCapaciteAnneauPortee(-1), -1);
  ASSERT_TRUE(ReserveAnneauxPortees(3, 16));
  EXPECT_EQ(GetCapaciteAnneauPortee(2), 16);
  ASSERT_TRUE(ReserveAnneauxPortees(5, 16));
  EXPECT_EQ(GetCapaciteAnneauPortee(4), 16);
  ASSERT_TRUE(ReserveAnneauxPortees(2, 0));
  EXPECT_EQ(GetCapaciteAnneauPortee(1), 0) << "a ring without entries";
  EXPECT_EQ(GetCapaciteAnneauPortee(2), -1);
  ASSERT_TRUE(ReserveAnneauxPortees(2, 8));
  LibereAnneauxPositions();
  EXPECT_EQ(GetCapaciteAnneauPortee(0), -1);
  EXPECT_TRUE(ReserveAnneauxPortees(0, 8));
  EXPECT_EQ(GetCapaciteAnneauPortee(0), -1);
}

TEST_F(Anneaux, SizedForTheLatency) {
  EXPECT_EQ(LatenceAnneaux(), 1u);
  EXPECT_EQ(CapaciteAnneauxPositions(), 16);
  SetRetardMidi(1, 0);
  InitAnneauxPositions();
  EXPECT_EQ(CapaciteAnneauxPositions(), 0);
}

TEST_F(Anneaux, NothingHeardBeforeALatencyWasWritten) { EXPECT_EQ(Entendue(100), -1); }

TEST_F(Anneaux, WritesMergeWithinATickAndCarryOverSkippedTicks) {
  struct Ecriture {
    int32_t position;
    uint32_t heure;
  };
  // Two writes at 10 keep the smaller position; 13 comes three ticks after 10.
  for (const Ecriture& w : {Ecriture{500, 10}, Ecriture{300, 10}, Ecriture{900, 13}}) Ecrit(w.position, w.heure);
  struct Lecture {
    uint32_t cible;
    int32_t position;
  };
  for (const Lecture& l : {Lecture{10, 300}, Lecture{11, 300}, Lecture{12, 300}, Lecture{13, 900}})
    EXPECT_EQ(Entendue(l.cible), l.position) << l.cible;
}

}  // namespace
