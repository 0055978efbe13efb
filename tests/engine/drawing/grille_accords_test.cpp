/*
 * Exercises the chord grid of a score: its list of cells, the comparison of two chords and the
 * height of the band it takes on screen. The list tests tag cells through the root of their first
 * slot, so an insertion or a deletion shows as a plain row of numbers. The band test ties a local
 * document to the fixture's score, since the display flag sits in the document and the row height
 * in the score.
 */
#include "engine/drawing/GrilleAccords.h"

#include "engine/score/Document.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

class GrilleAccords : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(4); }
  void TearDown() override {
    // The cells are released through score, so this has to come before the base class tears down.
    LibereCasesGrille(score);
    ScoreFixture::TearDown();
  }
  // Marks cell i by its first slot's root.
  void Mark(int32_t i, uint8_t v) { GetCaseGrille(score, i)->chords[0].RootNote = v; }
  uint8_t MarkOf(int32_t i) { return GetCaseGrille(score, i)->chords[0].RootNote; }
  std::vector<int> Marks() {
    std::vector<int> v;
    for (int32_t i = 0; i < (*score)->chordGridCount; ++i) v.push_back(MarkOf(i));
    return v;
  }
};

TEST_F(GrilleAccords, NewCellsHoldOneEmptySlot) {
  SetNbCasesGrille(score, 4);
  ASSERT_EQ((*score)->chordGridCount, 4);
  for (int32_t i = 0; i < 4; ++i) {
    const CaseGrille* c = GetCaseGrille(score, i);
    // The unary plus turns a small integer field into an int, so a failure prints a number and not
    // a character.
    EXPECT_EQ(+c->count, 1);
    EXPECT_STREQ(c->chords[0].name, "...");
    // The last slot is filled in too, although count says that one slot is in use.
    EXPECT_STREQ(c->chords[15].name, "...");
    EXPECT_EQ(+c->chords[0].Octave, 4);
    EXPECT_EQ(+c->chords[0].User, 0);
  }
  Mark(2, 77);
  SetNbCasesGrille(score, 4);  // same count: cells kept
  EXPECT_EQ(MarkOf(2), 77);
  EXPECT_EQ(GetCaseGrille(score, 4), nullptr);
}

TEST_F(GrilleAccords, InsertingAndDeletingCellsShiftsTheRest) {
  SetNbCasesGrille(score, 8);
  for (int32_t i = 0; i < 8; ++i) Mark(i, static_cast<uint8_t>(10 + i));
  InsereCasesGrille(score, 10, 2);  // past the end: the gap is filled with empty cells (no root, 255)
  EXPECT_EQ(Marks(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 255, 255, 255, 255}));

  // Drops the twelve cells of the first case, so the eight below are all new.
  LibereCasesGrille(score);
  SetNbCasesGrille(score, 8);
  for (int32_t i = 0; i < 8; ++i) Mark(i, static_cast<uint8_t>(10 + i));
  InsereCasesGrille(score, 3, 2);
  EXPECT_EQ(Marks(), (std::vector<int>{10, 11, 12, 255, 255, 13, 14, 15, 16, 17}));
  // Cells 3 and 4 are the two blanks just inserted, so removing them must bring back the first
  // order.
  SupprimeCasesGrille(score, 3, 2);
  EXPECT_EQ(Marks(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17}));
  SupprimeCasesGrilleApres(score, 5, 3);  // keeps 5, removes 6 and 7
  EXPECT_EQ(Marks(), (std::vector<int>{10, 11, 12, 13, 14, 15}));
  SupprimeCasesGrille(score, 4, 100);  // past the end: cut to 4
  EXPECT_EQ(Marks(), (std::vector<int>{10, 11, 12, 13}));
}

TEST_F(GrilleAccords, SameChordIgnoresTheChordData) {
  PartieAccord a{}, b{};
  InitAccordGrille(&a);
  InitAccordGrille(&b);
  // The neck and the bytes of name behind its text stay out of the comparison, while User takes
  // part in it.
  b.neck = 9;
  b.name[10] = 'x';  // past the 16-byte text
  EXPECT_TRUE(MemeAccordGrille(&a, &b));
  b.User = 1;
  EXPECT_FALSE(MemeAccordGrille(&a, &b));
}

TEST_F(GrilleAccords, BandHeightFollowsTheDocument) {
  DocumentPartition doc{};
  doc.currentScore = score;
  (*score)->document = &doc;
  (*score)->chordGridRowHeight = 20;
  // The row height is already 20, yet the band has no height and takes no click until the display
  // flag is set.
  EXPECT_EQ(HauteurGrilleAccords(&doc), 0);
  EXPECT_FALSE(ClicGrilleAccords(&doc, Point{5, 500}));
  doc.fichier.IsChordGridDisplayed = 1;
  EXPECT_EQ(HauteurGrilleAccords(&doc), 20);
  (*score)->fichier.IsChordGridDisplayDiagrams = 1;
  // Diagrams add 48 to the row height: 20 + 48 = 68.
  EXPECT_EQ(HauteurGrilleAccords(&doc), 68);
  Rect band{};
  RectGrilleAccords(&doc, &band);
  EXPECT_EQ(band.bottom - band.top, 67);
  (*score)->chordGridChanged = 1;
  InvalideGrilleAccords(score);
  EXPECT_EQ((*score)->chordGridChanged, 0);

  testsupport::CurrentDrawingPort port;
  (*score)->fichier.chordGridStyle.size = 6;  // a small font still gets 16 pixels
  EXPECT_GT(CalculeHauteurGrilleAccords(score), 0.0f);
  EXPECT_EQ((*score)->chordGridRowHeight, 16);
  (*score)->fichier.chordGridStyle.size = 48;
  // A size unlike the 48 being measured, so a change left behind in the port would show below.
  TextSize(9);
  CalculeHauteurGrilleAccords(score);
  EXPECT_GT((*score)->chordGridRowHeight, 40);
  EXPECT_EQ(GetPortTextSizeF(), 9.0f);  // measured elsewhere: the current port keeps its size
}

}  // namespace
