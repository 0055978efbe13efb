// A score's instrument slots: adding one keeps the slots before it, and the staves that play
// them still point at them.
#include "engine/instruments/Instruments.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class Instruments : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentUnePartition d;
  PartitionHandle score = d.score;
  void SetUp() override { ASSERT_NE(score, nullptr); }
  // A staff playing slot n.
  PorteeHandle Joue(int16_t n) {
    PorteeHandle p = CreePorteeAvecClef(score, 0, 1, true);
    if (p == nullptr) return nullptr;
    (*p)->instrumentIndex = n;
    (*p)->instrument = (*score)->instruments + n;
    return p;
  }
};

TEST_F(Instruments, NewSlotsKeepTheOldOnesAndTheStavesPointers) {
  const int16_t base = (*score)->instruments != nullptr ? (*score)->instrumentCount : 0;
  ASSERT_EQ(CreeInstrumentNumero(score, 41, "Violin", 0), base);
  ASSERT_EQ(CreeInstrumentNumero(score, 20036, "Kick", 0), base + 1);
  PorteeHandle violon = Joue(base);
  PorteeHandle batterie = Joue(static_cast<int16_t>(base + 1));
  ASSERT_NE(violon, nullptr);
  ASSERT_NE(batterie, nullptr);

  // Each addition moves the array and appends one slot.
  for (int16_t k = 0; k < 6; ++k) {
    const int16_t n = (*score)->instrumentCount;
    ASSERT_EQ(CreeInstrumentNumero(score, 1 + k, "", 0), n);
    ASSERT_TRUE(AllocInstrumentSlot(score));
    ASSERT_EQ((*score)->instrumentCount, n + 2);
  }
  EXPECT_EQ((*violon)->instrument, (*score)->instruments + base);
  EXPECT_EQ((*batterie)->instrument, (*score)->instruments + base + 1);
  EXPECT_EQ(std::string((*violon)->instrument->nom), "Violin");
  EXPECT_EQ((*batterie)->instrument->numero, 20036);
  EXPECT_EQ((*batterie)->instrument->canal, 9);

  // The slot AllocInstrumentSlot adds is cleared and in service.
  const InstrumentRecord& dernier = (*score)->instruments[(*score)->instrumentCount - 1];
  EXPECT_EQ(dernier.enService, 1);
  EXPECT_EQ(dernier.numero, 0);
  EXPECT_EQ(dernier.nom[0], 0);
  EXPECT_EQ(ChercheInstrumentNumero(score, 41), base);
}

}  // namespace
