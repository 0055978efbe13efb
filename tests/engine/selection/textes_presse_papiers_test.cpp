/*
 * These tests copy the text blocks of a selection to the scrap and paste them on other staves,
 * checking both the bytes written and the blocks that come back. Each test adds blocks, sets a
 * selection on the score, calls CopieTextesSelection, moves the selection to the target and calls
 * ColleTextes. The selection is thus the source of a copy and the destination of a paste. The
 * scrap and the content mask are shared between tests, so SetUp resets both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/stream/ChampsFlux.h"
#include "engine/links/ScoreLinks.h"
#include "engine/selection/TextesPressePapiers.h"
#include "engine/score/MesureRecord.h"
#include "toolkit/memory/IxelMemory.h"
#include "tests/engine/links/links_fixture.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

constexpr int kNoire = 40320;

class TextesPressePapiers : public LinksFixture {
 protected:
  void SetUp() override {
    MakeScore(8);
    for (int i = 0; i < 6; ++i) (*Staff())->shown = 1;
    ZeroScrap();
    FiltreContenuPressePapiers = 0xFFFF;
  }
  void TearDown() override {
    // Ends any reading of the scrap a test has left open, before the base fixture tears down.
    FermeLectureTextesPressePapiers();
    LinksFixture::TearDown();
  }
  // Both staff bounds are included: 1 and 2 select two staves. Equal times with staves at -1 stand
  // for no time selection.
  void Selection(int32_t from, int32_t to, int first, int last) {
    (*score)->selectionStart = from;
    (*score)->selectionEnd = to;
    (*score)->firstSelectedStaff = first;
    (*score)->lastSelectedStaff = last;
  }
  static std::vector<std::string> Textes(PorteeHandle s) {
    std::vector<std::string> v;
    for (int16_t i = 0; i < (*s)->textBlockCount; ++i) v.emplace_back(*GetBlocTexte(s, i)->texte);
    return v;
  }
  std::string Scrap() {
    Handle h = IxelNewHandle(0, FourCC("test"));
    int32_t offset = 0;
    int32_t n = GetScrap(h, FourCC("TXTS"), &offset);
    // The length is passed because the data holds zero bytes, and the string is built before the
    // handle is disposed.
    std::string s = n > 0 ? std::string(*h, static_cast<size_t>(n)) : std::string();
    IxelDisposeHandle(h);
    return s;
  }
};

TEST_F(TextesPressePapiers, CopiedBlocksPasteOnTheSameShownStavesFromThePasteStaff) {
  AjouteBlocTexteDefaut(staves[1], BlocTexteLibre, 10, kNoire, 2 * kNoire, "two");
  AjouteBlocTexteDefaut(staves[2], BlocTexteLibre, 20, 2 * kNoire, 3 * kNoire, "three");
  AjouteBlocTexteDefaut(staves[3], BlocTexteLibre, 20, 2 * kNoire, 3 * kNoire, "not selected");
  AjouteBlocTexteDefaut(staves[2], BlocTexteLibre, 20, 6 * kNoire, 7 * kNoire, "outside");
  Selection(kNoire, 4 * kNoire, 1, 2);
  EXPECT_TRUE(SelectionContientTextes(score));
  CopieTextesSelection(score);

  const std::string data = Scrap();
  ASSERT_GE(data.size(), 10u);
  // The count comes first, high byte first, then four signature bytes. The literal starts with
  // zeros, so its length of 8 must be given.
  EXPECT_EQ(data.substr(0, 8), std::string("\0\0\0\x02\xCA\xFE\xDE\xCA", 8));
  EXPECT_EQ(static_cast<uint8_t>(data[8]) << 8 | static_cast<uint8_t>(data[9]), GetWriteVersion() & 0xFFFF);
  EXPECT_EQ(NbTextesPressePapiers(), 2);

  // The paste starts at staff 4, so "two" goes from staff 1 to 4 and "three" from 2 to 5. Times
  // move by the same shift: "three" ended at 3 * kNoire, two quarters after the copied start, and
  // now ends two quarters after 4 * 161280.
  Selection(4 * 161280, 5 * 161280, 4, 4);
  ColleTextes(score);
  ASSERT_EQ(Textes(staves[4]), std::vector<std::string>{"two"});
  ASSERT_EQ(Textes(staves[5]), std::vector<std::string>{"three"});
  EXPECT_EQ(GetBlocTexte(staves[4], 0)->debut, 4 * 161280);
  EXPECT_EQ(GetBlocTexte(staves[5], 0)->fin, 4 * 161280 + 2 * kNoire);

  // From the last staff, the second block has no staff to go to.
  Selection(0, 161280, 5, 5);
  ColleTextes(score);
  // Staff 5 already held "three" and gains only "two", as "three" would need a staff 6.
  EXPECT_EQ(Textes(staves[5]).size(), 2u);
}

TEST_F(TextesPressePapiers, WhatIsCopiedFollowsTheSelectionAndTheMask) {
  AjouteBlocTexteDefaut(staves[0], BlocTexteLibre, 10, kNoire, 2 * kNoire, "free");
  ZeroScrap();
  PutScrap(3, FourCC("TEXT"), "abc");
  // The tick lies inside the block's span, yet a block that runs on past the selection is not
  // copied.
  Selection(kNoire, kNoire + 1, 0, 0);  // one tick
  CopieTextesSelection(score);
  EXPECT_EQ(Scrap(), "");

  Selection(0, 161280, 0, 0);
  FiltreContenuPressePapiers = 0x04;  // sung lyrics only
  CopieTextesSelection(score);
  EXPECT_EQ(Scrap(), "");
  FiltreContenuPressePapiers = 0xFFFF;

  // Without a time selection, the selected blocks.
  Selection(0, 0, -1, -1);
  EXPECT_FALSE(SelectionContientTextes(score));
  // With no time selection, the block's own selected state decides what is copied and what is
  // deleted.
  SetEtatSelectTexte(staves[0], 0, 1);
  EXPECT_TRUE(SelectionContientTextes(score));
  CopieTextesSelection(score);
  EXPECT_EQ(NbTextesPressePapiers(), 1);
  SupprimeTextesSelection(score);
  EXPECT_EQ((*staves[0])->textBlockCount, 0);
}

// The same scrap is pasted twice, and the target's lyricsFlag decides the type: staff 3 has none
// and gets a free text, staff 4 has it and keeps the lyrics type.
TEST_F(TextesPressePapiers, SungLyricsBecomeFreeTextsOnStavesWithoutALyricsLine) {
  (*staves[0])->lyricsFlag = 1;
  AjouteBlocTexteDefaut(staves[0], BlocTexteParoles, 0, 0, kNoire, "la");
  Selection(0, 161280, 0, 0);
  CopieTextesSelection(score);
  Selection(0, 161280, 3, 3);
  ColleTextes(score);
  ASSERT_EQ((*staves[3])->textBlockCount, 1);
  EXPECT_EQ(GetBlocTexte(staves[3], 0)->type, BlocTexteLibre);
  (*staves[4])->lyricsFlag = 1;
  Selection(0, 161280, 4, 4);
  ColleTextes(score);
  ASSERT_EQ((*staves[4])->textBlockCount, 1);
  EXPECT_EQ(GetBlocTexte(staves[4], 0)->type, BlocTexteParoles);
}

TEST_F(TextesPressePapiers, ForeignOrDamagedDataPastesWhatCanBeRead) {
  AjouteBlocTexteDefaut(staves[0], BlocTexteLibre, 10, 0, kNoire, "one");
  AjouteBlocTexteDefaut(staves[0], BlocTexteLibre, 10, kNoire, 2 * kNoire, "two");
  Selection(0, 161280, 0, 0);
  CopieTextesSelection(score);
  std::string data = Scrap();

  std::string wrong = data;
  // Byte 4 is the first signature byte, just after the four-byte count; with it changed, opening
  // reports no blocks.
  wrong[4] = 0;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(wrong.size()), FourCC("TXTS"), wrong.data());
  EXPECT_EQ(OuvreLectureTextesPressePapiers(), 0);

  // The second block cut short: the first one is pasted.
  std::string cut = data.substr(0, data.size() - 6);
  ZeroScrap();
  PutScrap(static_cast<int32_t>(cut.size()), FourCC("TXTS"), cut.data());
  Selection(0, 161280, 1, 1);
  ColleTextes(score);
  EXPECT_EQ(Textes(staves[1]), std::vector<std::string>{"one"});

  // A count far above what the data holds.
  std::string big = data;
  // The high byte of the count turns 2 into 0x7F000002, so reading has to end with the data and
  // not with the count.
  big[0] = 0x7F;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(big.size()), FourCC("TXTS"), big.data());
  Selection(0, 161280, 2, 2);
  ColleTextes(score);
  EXPECT_EQ(Textes(staves[2]), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
