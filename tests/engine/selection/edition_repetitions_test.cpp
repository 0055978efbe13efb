/*
 * Covers putting a bar-repeat symbol into a staff and turning one back into copies of the bars it
 * repeats. Insertion takes an x position and a number of bars, expansion the index of the symbol's
 * event. Placed reads a staff back as pitch, duration and start, so the expected lists also show
 * that later events kept their time.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/layout/RepetitionsMesures.h"
#include "engine/selection/EditionRepetitions.h"
#include "toolkit/memory/IxelMemory.h"
#include "tests/engine/selection/selection_fixture.h"

namespace {

class EditionRepetitions : public SelectionFixture {
 protected:
  void SetUp() override {
    SelectionFixture::SetUp();
    MesuresRegulieres(8);
  }
  // Copies the clipboard into a string, empty when there is no handle, so that two states can be
  // compared byte for byte.
  static std::string Scrap() {
    Handle h = GetScrapHandleCopy();
    std::string bytes = h ? std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))) : "";
    IxelDisposeHandle(h);
    return bytes;
  }
};

TEST_F(EditionRepetitions, FourBarSymbolCutsWhatCrossesItsEnds) {
  // Bars 1 to 4 (x 250 lies in bar 1); the second and fifth notes cross the range's ends.
  PorteeHandle s = Shown({{60, kH}, {62, kW}, {64, kW}, {65, kW}, {67, kW}, {69, kW}, {71, kH}});
  // The symbol covers kW to 5 * kW. The 62 runs from half a bar to one and a half and keeps its
  // first half; the 69 runs from four and a half to five and a half and keeps its second.
  ASSERT_TRUE(InsereRepetitionMesures(&doc, s, 250, 4));
  EXPECT_EQ(Placed(s), (Placements{{60, kH, 0},
                                   {62, kH, kH},
                                   {HauteurRepetition4, 4 * kW, kW},
                                   {69, kH, 5 * kW},
                                   {71, kH, 5 * kW + kH}}));
  // A split offset marks a place to cut, so none may remain once the cuts are made.
  for (int32_t i = 0; i < (*s)->eventCount; ++i) EXPECT_EQ(Ev(s, i).splitOffset, 0) << i;
}

TEST_F(EditionRepetitions, SymbolPastTheStaffsEndFollowsARest) {
  PorteeHandle s = Shown({{60, kW}});
  // The staff ends at kW but the chosen bar starts at 2 * kW, so a whole rest has to fill bar 1.
  ASSERT_TRUE(InsereRepetitionMesures(&doc, s, 450, 1));
  EXPECT_EQ(Placed(s), (Placements{{60, kW, 0}, {-1, kW, kW}, {HauteurRepetition1, kW, 2 * kW}}));
}

TEST_F(EditionRepetitions, ReplacingASymbolCopiesTheBarBeforeAndKeepsTheClipboard) {
  PorteeHandle s = Shown({{60, kQ}, {62, kQ}, {64, kQ}, {65, kQ}, {HauteurRepetition1, kW}, {67, kW}});
  const char text[] = "kept";
  PutScrap(4, FourCC("TEXT"), text);
  const std::string before = Scrap();
  Select(0, 0, kQ, 2 * kQ);
  // Clipboard, filter and selection are all given recognisable values first, since the expansion
  // must leave each as it was.
  FiltreContenuPressePapiers = 1;
  ASSERT_TRUE(EclateRepetitionMesures(&doc, s, 4));
  EXPECT_EQ(Placed(s), (Placements{{60, kQ, 0},
                                   {62, kQ, kQ},
                                   {64, kQ, 2 * kQ},
                                   {65, kQ, 3 * kQ},
                                   {60, kQ, kW},
                                   {62, kQ, kW + kQ},
                                   {64, kQ, kW + 2 * kQ},
                                   {65, kQ, kW + 3 * kQ},
                                   {67, kW, 2 * kW}}));
  EXPECT_EQ(Scrap(), before);
  EXPECT_EQ(FiltreContenuPressePapiers, 1);
  EXPECT_EQ((*score)->selectionStart, kQ);
  EXPECT_EQ((*score)->selectionEnd, 2 * kQ);
}

TEST_F(EditionRepetitions, ReplacingRefusesSymbolsWithNothingBeforeThem) {
  PorteeHandle s = Shown({{60, kW}, {HauteurRepetition2, 2 * kW}, {62, kW}});
  const Placements before = Placed(s);
  // The two-bar symbol sits in bar 1, so its source would begin at 1 - 2 = -1, before the score.
  EXPECT_FALSE(EclateRepetitionMesures(&doc, s, 1));  // bar 1 of a two-bar symbol: bar -1
  EXPECT_FALSE(EclateRepetitionMesures(&doc, s, 0));  // a note
  EXPECT_EQ(Placed(s), before);
}

}  // namespace
