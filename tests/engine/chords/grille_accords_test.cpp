#include "engine/chords/GrilleAccords.h"

#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/chords/NomsAccords.h"
#include "engine/score/Armure.h"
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

namespace {

class TranspositionGrille : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(4); }
  void TearDown() override {
    LibereCasesGrille(score);
    ScoreFixture::TearDown();
  }
  static PartieAccord Lu(const char* texte, bool fixe) {
    PartieAccord a{};
    EXPECT_EQ(ParseNomAccord(texte, nullptr, 0, &a), 1) << texte;
    std::strncpy(a.name, texte, sizeof a.name - 1);
    a.User = fixe ? 1 : 0;
    return a;
  }
};

TEST_F(TranspositionGrille, FixedSlotsMoveWithTheirBassAndTheOctaveCarries) {
  SetNbCasesGrille(score, 3);
  GetCaseGrille(score, 0)->chords[0] = Lu("C/E", true);
  GetCaseGrille(score, 1)->count = 2;
  GetCaseGrille(score, 1)->chords[0] = Lu("B", false);
  PartieAccord vide{};
  InitAccordGrille(&vide);
  GetCaseGrille(score, 1)->chords[1] = vide;
  GetCaseGrille(score, 2)->chords[0] = Lu("Am7", true);
  ArmureRecord cle{};
  InitArmure(0, 1, &cle);
  TransposeGrilleAccords(score, 0, 1, 2, &cle);
  EXPECT_STREQ(GetCaseGrille(score, 0)->chords[0].name, "D/F#");
  EXPECT_EQ(GetCaseGrille(score, 0)->chords[0].User, 1);
  // B up a whole tone is C sharp an octave higher; the empty slot stays empty.
  const PartieAccord b = GetCaseGrille(score, 1)->chords[0];
  EXPECT_EQ(b.RootNote, 0);
  EXPECT_EQ(b.Accidental, 1);
  EXPECT_EQ(b.Octave, 5);
  const PartieAccord v = GetCaseGrille(score, 1)->chords[1];
  EXPECT_TRUE(MemeAccordGrille(&v, &vide));
  // Bar 2 is outside the range.
  EXPECT_STREQ(GetCaseGrille(score, 2)->chords[0].name, "Am7");
  // A semitone down from C: B an octave lower, its bass respelt.
  PartieAccord c = Lu("C/G", true);
  EXPECT_TRUE(TransposeDefAccord(&cle, &c, -1));
  EXPECT_EQ(c.RootNote, 6);
  EXPECT_EQ(c.Octave, 3);
  EXPECT_STREQ(c.name, "C/F#");
  EXPECT_FALSE(TransposeDefAccord(&cle, &vide, 3));
}

}  // namespace
