/*
 * Checks the list of jump targets of a score: how it follows measure edits, how it marks the
 * measure table, and how targets are named, sorted and looked up. Pose rebuilds the list in the
 * order given and Mesures reads back the measure of each target, so a test compares plain vectors
 * before and after an edit. Measures count from 0 in the list but from 1 in the names.
 */
#include "engine/score/CiblesSaut.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/TableMesures.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class CiblesSautTest : public ::testing::Test {
 protected:
  PartitionHandle score = nullptr;
  void SetUp() override {
    score = NouvellePartition(nullptr);
    ASSERT_NE(score, nullptr);
  }
  void TearDown() override { LiberePartition(score); }
  void Pose(std::vector<int16_t> measures) {
    (*score)->jumpTargets = IxelDisposeHandle((*score)->jumpTargets);
    // A failed ASSERT in a helper leaves the helper only; the calling test goes on with a shorter
    // list.
    for (int16_t m : measures) ASSERT_GE(AjouteCible(score, m, "T"), 0);
  }
  std::vector<int16_t> Mesures() {
    std::vector<int16_t> v;
    for (int32_t i = 0; i < NbCibles(score); ++i) v.push_back(CiblesSaut(score)[i].mesure);
    return v;
  }
};

TEST_F(CiblesSautTest, MeasureEditsMoveAndDeleteTargets) {
  struct Cas {
    const char* what;
    void (*edit)(PartitionHandle, int16_t, int16_t);
    std::vector<int16_t> after;
  } cas[] = {
      {"delete 3 to 5", SupprimeMesuresCibles, {2, 5}},
      {"join three from 3", FusionneMesuresCibles, {2, 3, 3, 3, 6}},
      {"insert three at 3", DecaleCiblesInsertion, {2, 6, 7, 8, 11}},
  };
  // With targets 2, 3, 4, 5, 8 and three measures from 3, deletion drops 3 to 5 and moves 8 to 5.
  // Joining puts 3 to 5 on measure 3 and moves 8 to 6, as only two measures vanish. Insertion also
  // moves the target at the insertion point, 3 to 6.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    Pose({2, 3, 4, 5, 8});
    (*score)->targetsChanged = 0;
    c.edit(score, 3, 3);
    EXPECT_EQ(Mesures(), c.after);
    EXPECT_EQ((*score)->targetsChanged, 1);
  }
  // deleting every target frees the block
  Pose({3});
  SupprimeMesuresCibles(score, 3, 1);
  EXPECT_EQ((*score)->jumpTargets, nullptr);
  EXPECT_EQ(IndexCibleMesure(score, 3), -1);
}

TEST_F(CiblesSautTest, MarkingFlagsTheMeasuresAndBringsBackTargetsPastTheEnd) {
  while (NbEntreesTableMesures(score) < 6) ASSERT_GT(AjouteEntreesTableMesures(score, 1), 0);
  (*score)->measureCount = 6;
  Pose({1, 9});
  (*score)->targetsChanged = 1;
  MarqueMesuresCibles(score);
  EXPECT_EQ(Mesures(), (std::vector<int16_t>{1, 5}));
  EXPECT_EQ((*score)->targetsChanged, 0);
  const MesureRecord* t = reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0]);
  std::vector<int> flags;
  for (int i = 0; i < 6; ++i) flags.push_back(t[i].hasTarget);
  // the moved target is flagged at the next marking
  EXPECT_EQ(flags, (std::vector<int>{0, 1, 0, 0, 0, 0}));
  // targetsChanged is already 0 here, so marking must do its work whatever that flag says.
  MarqueMesuresCibles(score);
  EXPECT_EQ(t[5].hasTarget, 1);
}

TEST_F(CiblesSautTest, NewTargetsAreNamedSortedAndLookedUp) {
  (*score)->textMarks.automatique = 0;
  Pose({7, 2, 7});
  EXPECT_STREQ(CiblesSaut(score)[0].nom, "T #8");
  EXPECT_EQ(CiblesSaut(score)[0].nonNumerotee, 1);
  std::strcpy(CiblesSaut(score)[2].nom, "second");
  TrieCibles(score);
  EXPECT_EQ(Mesures(), (std::vector<int16_t>{2, 7, 7}));
  EXPECT_STREQ(CiblesSaut(score)[2].nom, "second");  // equal measures keep their order
  char nom[256];
  NomCibleMesure(score, 6, nom, sizeof nom);
  // Measure 6 has no target of its own and takes the name of the last one before it, at measure 2;
  // measure 1 precedes them all and gets an empty name.
  EXPECT_STREQ(nom, "T #3");
  NomCibleMesure(score, 1, nom, sizeof nom);
  EXPECT_STREQ(nom, "");
  // Two targets share measure 7; the lookup gives the first of them.
  EXPECT_EQ(IndexCibleMesure(score, 7), 1);
}

// The buffer holds 255 bytes and the terminator. 254 letters plus a two-byte character make 256,
// so the whole character is dropped and 254 bytes remain.
TEST(CopieNomCible, CutsWithin255BytesAtACharacterBoundary) {
  struct Cas {
    std::string text;
    size_t kept;
  } cas[] = {{std::string(300, 'a'), 255},
             {std::string(254, 'a') + "\xC3\xA9", 254},         // é across the limit goes
             {std::string(253, 'a') + "\xC3\xA9", 255},         // é just fits
             {std::string(253, 'a') + "\xE2\x80\xA6", 253}};   // … across the limit goes
  for (const Cas& c : cas) {
    char nom[256];
    CopieNomCible(nom, c.text.c_str());
    EXPECT_EQ(std::strlen(nom), c.kept);
    EXPECT_EQ(std::string(nom), c.text.substr(0, c.kept));
  }
}

}  // namespace
