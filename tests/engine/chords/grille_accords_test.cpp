#include "engine/chords/GrilleAccords.h"

#include <cstring>

#include "engine/drawing/GrilleAccords.h"
#include "support/ScoreFixture.h"

namespace {

class DerniereCellule : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(12); }
  void TearDown() override {
    LibereCasesGrille(score);
    ScoreFixture::TearDown();
  }
};

TEST_F(DerniereCellule, TheLastCellHoldingAChordCounts) {
  EXPECT_EQ(DerniereCelluleGrille(score), 0);  // no grid
  SetNbCasesGrille(score, 10);
  EXPECT_EQ(DerniereCelluleGrille(score), 0);  // empty cells only
  std::strcpy(GetCaseGrille(score, 3)->chords[0].name, "Am");
  EXPECT_EQ(DerniereCelluleGrille(score), 3);
  GetCaseGrille(score, 6)->count = 2;  // a second slot, even empty
  EXPECT_EQ(DerniereCelluleGrille(score), 6);
  GetCaseGrille(score, 8)->chords[0].Third = 1;  // a chord value changed
  EXPECT_EQ(DerniereCelluleGrille(score), 8);
  GetCaseGrille(score, 9)->chords[4].RootNote = 7;  // past the cell's one slot: not read
  EXPECT_EQ(DerniereCelluleGrille(score), 8);
  GetCaseGrille(score, 9)->chords[0].Octave = 5;
  EXPECT_EQ(DerniereCelluleGrille(score), 9);
}

}  // namespace
