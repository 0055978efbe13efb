/*
 * Copies bars of the score's chord grid to the 'GRIL' clipboard entry and pastes them elsewhere,
 * checking the bytes in between. The fixture's helpers name chords in a cell and read the entry
 * raw, so a test can change single bytes and put the entry back before pasting. Score, grid and
 * clipboard carry over from one step of a test to the next, so the order of copies, ZeroScrap and
 * pastes matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/selection/Selection.h"
#include "support/ScoreFixture.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

class PressePapiersGrille : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(8);
    SetNbCasesGrille(score, 8);
  }
  void TearDown() override {
    LibereCasesGrille(score);
    ScoreFixture::TearDown();
  }
  void Nomme(int32_t bar, int32_t slot, const char* name) {
    CaseGrille* c = GetCaseGrille(score, bar);
    // The count only grows: naming slot 1 and then slot 0 leaves it at 2.
    c->count = static_cast<uint8_t>(std::max<int32_t>(c->count, slot + 1));
    std::strcpy(c->chords[slot].name, name);
    c->chords[slot].User = 1;
  }
  std::vector<uint8_t> Donnees() {
    Handle h = IxelNewHandle(0, FourCC("test"));
    int32_t offset = 0;
    const int32_t n = GetScrap(h, FourCC("GRIL"), &offset);
    std::vector<uint8_t> v;
    // A missing entry gives n <= 0 and so an empty vector.
    if (n > 0) v.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + n);
    IxelDisposeHandle(h);
    return v;
  }
};

TEST_F(PressePapiersGrille, OneCopiedBarFillsALongerRange) {
  Nomme(1, 0, "Dm7");
  Nomme(1, 1, "G7");
  CopieGrillePresse(score, 1, 1);
  const std::vector<uint8_t> d = Donnees();
  ASSERT_GE(d.size(), 10u);
  EXPECT_EQ(d[3], 1);  // one bar, big-endian
  EXPECT_EQ(d[4], 0xCA);
  EXPECT_EQ(d[5], 0xFE);
  EXPECT_EQ(d[6], 0xDE);
  EXPECT_EQ(d[7], 0xCA);
  EXPECT_EQ(d[8], 0x99);
  EXPECT_EQ(d[9], 0x60);
  // Pasting over bars 4 to 7, and past the grid's end, which grows to bar 9.
  ASSERT_TRUE(ColleGrillePresse(score, 4, 9));
  // The grid had 8 cells; the last bar pasted is 9, so it needs 9 + 1 = 10.
  EXPECT_EQ((*score)->chordGridCount, 10);
  for (int32_t b = 4; b <= 9; ++b) {
    EXPECT_EQ(GetCaseGrille(score, b)->count, 2) << b;
    EXPECT_STREQ(GetCaseGrille(score, b)->chords[0].name, "Dm7") << b;
    EXPECT_STREQ(GetCaseGrille(score, b)->chords[1].name, "G7") << b;
    EXPECT_EQ(GetCaseGrille(score, b)->chords[1].User, 1) << b;
  }
  EXPECT_STRNE(GetCaseGrille(score, 3)->chords[0].name, "Dm7");
}

TEST_F(PressePapiersGrille, UnsoundDataPastesNothing) {
  Nomme(0, 0, "C");
  CopieGrillePresse(score, 0, 0);
  const std::vector<uint8_t> bon = Donnees();
  ASSERT_GE(bon.size(), 12u);
  // Each case spoils one byte of a valid entry; byte 3 is the low byte of the count, so 1 becomes
  // 0.
  struct Cas {
    size_t octet;
    uint8_t valeur;
    const char* quoi;
  } cas[] = {{5, 0x00, "marker"}, {9, 0x61, "version"}, {3, 0x00, "no bar"}};
  for (const Cas& c : cas) {
    std::vector<uint8_t> d = bon;
    d[c.octet] = c.valeur;
    ZeroScrap();
    PutScrap(static_cast<int32_t>(d.size()), FourCC("GRIL"), d.data());
    EXPECT_FALSE(ColleGrillePresse(score, 2, 5)) << c.quoi;
    EXPECT_STRNE(GetCaseGrille(score, 2)->chords[0].name, "C") << c.quoi;
  }
  // A count far beyond the data: the cells that are there, read against the length.
  std::vector<uint8_t> d = bon;
  d[0] = 0x7F;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(d.size()), FourCC("GRIL"), d.data());
  EXPECT_TRUE(ColleGrillePresse(score, 2, 3));
  EXPECT_STREQ(GetCaseGrille(score, 3)->chords[0].name, "C");
  // Cut inside its only cell: nothing.
  d = bon;
  d.resize(13);
  ZeroScrap();
  PutScrap(static_cast<int32_t>(d.size()), FourCC("GRIL"), d.data());
  EXPECT_FALSE(ColleGrillePresse(score, 6, 7));
  EXPECT_STRNE(GetCaseGrille(score, 6)->chords[0].name, "C");
  // Nothing to copy after the grid's end.
  CopieGrillePresse(score, 20, 30);
  // These 13 bytes are the cut entry put above, 10 of header and 3 of cell: a copy that finds no
  // cell leaves the clipboard as it was.
  EXPECT_EQ(Donnees().size(), 13u);
}

}  // namespace
