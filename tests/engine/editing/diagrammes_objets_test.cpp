/*
 * Tests how a staff's chord diagrams are selected and sorted. Each test adds diagrams with a given
 * area to one staff, then sets a score selection or sorts the list, and reads the result by index.
 * The diagrams belong to the staves, so the fixture frees them before the base class tears the
 * score down.
 */
#include "engine/editing/DiagrammesObjets.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/chords/Chords.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "support/ScoreFixture.h"

namespace {

class DiagrammesObjets : public ScoreFixture {
 protected:
  // Goes through the handle at each use, because adding a diagram can move the block. A reference
  // taken before Ajoute must not be used after it.
  DiagrammePortee& D(PorteeHandle s, int n) { return reinterpret_cast<DiagrammePortee*>(*(*s)->chordDiagrams)[n]; }
  int16_t Ajoute(PorteeHandle s, int32_t left, int32_t right, int32_t top = 0, int32_t bottom = 10, int16_t kind = 0) {
    const int16_t n = AjouteDiagramme(s);
    EXPECT_GE(n, 0);
    D(s, n).AreaLeft = left;
    D(s, n).AreaRight = right;
    D(s, n).AreaTop = top;
    D(s, n).AreaBottom = bottom;
    D(s, n).EtatDiagramme = static_cast<uint8_t>(kind);
    return n;
  }
  void Selection(int32_t start, int32_t end, int32_t first = 0, int32_t last = 0) {
    (*score)->selectionStart = start;
    (*score)->selectionEnd = end;
    (*score)->firstSelectedStaff = first;
    (*score)->lastSelectedStaff = last;
  }
  void TearDown() override {
    for (PorteeHandle s : staves) LibereDiagrammes(s);
    ScoreFixture::TearDown();
  }
};

TEST_F(DiagrammesObjets, SelectedByTheirFlagOrByTheRangeNeverKindOne) {
  MakeScore(4);
  PorteeHandle s = AddStaff();
  (*s)->index = 0;
  // For the range 40320 to 161280 these lie before it, inside it, around it and after it. The last
  // has the same area as the second and differs only in its kind, 1, which is enough to keep it
  // out.
  const int16_t avant = Ajoute(s, 0, 1000), dedans = Ajoute(s, 50000, 60000), autour = Ajoute(s, 1000, 400000),
                apres = Ajoute(s, 300000, 310000), un = Ajoute(s, 50000, 60000, 0, 10, 1);
  EXPECT_EQ(NbDiagrammes(s), 5);
  struct Cas {
    int32_t start, end;
    bool attendu[5];
  } cas[] = {
      {40320, 161280, {false, true, true, false, false}},
      {40320, 40321, {false, false, false, false, false}},  // one tick: only the flags count
      {0, 0, {false, false, false, false, false}},
  };
  for (const Cas& c : cas) {
    Selection(c.start, c.end);
    for (int16_t n : {avant, dedans, autour, apres, un}) {
      // Both outputs start with values that most cases do not expect, so a call that left them
      // unwritten would be noticed.
      bool pris = true;
      int16_t kind = 9;
      ASSERT_TRUE(EstDiagrammeSelectionne(s, n, &pris, &kind));
      EXPECT_EQ(pris, c.attendu[n]) << c.start << " " << n;
      EXPECT_EQ(kind, n == un ? 1 : 0);
    }
  }
  // The selection is still the empty one of the last case, so only the flag can select here. It
  // works for the diagram after the range, but kind 1 stays unselected even with its flag set.
  SetDiagrammeSelectionne(s, apres, true);
  SetDiagrammeSelectionne(s, un, true);
  bool pris = false;
  int16_t kind = 0;
  EXPECT_TRUE(EstDiagrammeSelectionne(s, apres, &pris, &kind));
  EXPECT_TRUE(pris);
  EXPECT_TRUE(EstDiagrammeSelectionne(s, un, &pris, &kind));
  EXPECT_FALSE(pris);
  // Another staff, or past the list.
  Selection(40320, 161280, 1, 1);
  // The diagram lies inside the range in time, but the selection covers staff 1 only and this
  // staff is number 0.
  EXPECT_TRUE(EstDiagrammeSelectionne(s, dedans, &pris, &kind));
  EXPECT_FALSE(pris);
  // Five diagrams make 5 the first invalid index. The call returns false and still writes its
  // outputs, -1 and false.
  EXPECT_FALSE(EstDiagrammeSelectionne(s, 5, &pris, &kind));
  EXPECT_EQ(kind, -1);
  EXPECT_FALSE(pris);
}

TEST_F(DiagrammesObjets, SortByLeftThenTopThenBottomKeepingInsertionOrder) {
  MakeScore(2);
  PorteeHandle s = AddStaff();
  Ajoute(s, 500, 600, 0, 10);
  Ajoute(s, 100, 200, 5, 10);
  Ajoute(s, 100, 200, 0, 20);
  Ajoute(s, 100, 200, 0, 10);
  Ajoute(s, 100, 200, 0, 10);
  // The two diagrams have equal areas, so this number is the only way to tell them apart after the
  // sort.
  D(s, 3).firstCase = 1;  // two diagrams at one time: their order of insertion
  D(s, 4).firstCase = 2;
  TrieDiagrammes(s);
  const int32_t tops[5] = {0, 0, 0, 5, 0}, bottoms[5] = {10, 10, 20, 10, 10};
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(D(s, n).AreaTop, tops[n]) << n;
    EXPECT_EQ(D(s, n).AreaBottom, bottoms[n]) << n;
  }
  EXPECT_EQ(D(s, 0).firstCase, 1);
  EXPECT_EQ(D(s, 1).firstCase, 2);
  EXPECT_EQ(D(s, 4).AreaLeft, 500);
  // Equal areas compare as 0, although firstCase differs: it takes no part in the order. A sort
  // that did not keep equal elements in place could swap these two.
  EXPECT_EQ(CompareDiagrammes(&D(s, 0), &D(s, 1)), 0);
  EXPECT_LT(CompareDiagrammes(&D(s, 1), &D(s, 2)), 0);
  EXPECT_GT(CompareDiagrammes(&D(s, 4), &D(s, 0)), 0);
}

}  // namespace
