/*
 * Exercises the list of bar actions a score keeps: one block of ActionMesure records, with a count
 * and the last bar used. Each test starts with a fresh score whose list has no block, adds records
 * by type number or by time, and reads them back by index. The number passed to an add is not the
 * Action code stored: type 2 gives code 10, type 11 code 7, type 15 code 3. The list re-sorts as
 * it changes, so indexes come from the add's result or from a search unless the order is known.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/editing/ActionsMesure.h"
#include "engine/files/Reprises.h"
#include "engine/files/ActionsMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/TableMesures.h"
#include "support/ScoreFixture.h"

namespace {

// Length of one bar in score time: bar i, counted from 0, begins at i * L.
constexpr int32_t L = 161280;

class ActionsMesureTypes : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(8); }
  void TearDown() override {
    // Both handles are reached through score, so they go before the base TearDown. barActions is
    // null here after a test that emptied its list.
    IxelDisposeHandle((*score)->barActions);
    IxelDisposeHandle((*score)->playOrder);
    ScoreFixture::TearDown();
  }
  // The reference points into the block, which an add or a removal can move or free. Call A again
  // after each change instead of keeping the result.
  const ActionMesure& A(int32_t i) { return reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[i]; }
  // Entry k of the mask stands for pass k + 1, so entries 0 to 2 set read as {1, 2, 3}.
  std::vector<int> Passes(int32_t i) {
    std::vector<int> p;
    for (int k = 0; k < 16; ++k)
      if (A(i).TriggerMask[k]) p.push_back(k + 1);
    return p;
  }
};

// Adding the same repeat end or volta to a bar again updates the record already there. For the
// repeat end TriggerParameter is 2 after the second add and 3 after the third, while the text
// keeps its $P placeholder.
TEST_F(ActionsMesureTypes, RepeatEndsAndVoltasGrowInTheirSlot) {
  EXPECT_EQ(AjouteActionMesureType(score, 4, 2, false, false), 0);
  EXPECT_EQ(AjouteActionMesureType(score, 4, 2, false, false), 0);
  EXPECT_EQ((*score)->barActionCount, 1);
  EXPECT_EQ(A(0).TriggerParameter, 2);
  EXPECT_STREQ(A(0).Text, "x$P");
  AjouteActionMesureType(score, 4, 2, false, false);
  EXPECT_EQ(A(0).TriggerParameter, 3);
  EXPECT_STREQ(A(0).Text, "x$P");

  // Three adds leave one record with three passes, so the total count is only 2 with the repeat
  // end of bar 2.
  for (int i = 0; i < 3; ++i) AjouteActionMesureType(score, 9, 5, false, false);
  const int32_t v = ChercheActionMesureGenre(score, 0, 5, 11, -1);
  ASSERT_GE(v, 0);
  EXPECT_EQ(Passes(v), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ((*score)->barActionCount, 2);
  // Volta starts in successive bars take the following passes.
  AjouteActionMesureType(score, 9, 6, false, false);
  // Bar 5 already holds passes 1 to 3, so a single add in bar 6 starts at 4.
  EXPECT_EQ(Passes(ChercheActionMesureGenre(score, 0, 6, 11, -1)), (std::vector<int>{4}));
}

// Segno numbers count from 0, and the first one is written without its number: $N appears in the
// text only from parameter 1 on. Dal Segno texts follow the same rule.
TEST_F(ActionsMesureTypes, SegnosAreNumberedAndOneBarSorts) {
  const int32_t s0 = AjouteActionMesureType(score, 11, 1, false, false);
  EXPECT_EQ(A(s0).ActionParameter, 0);
  EXPECT_STREQ(A(s0).Text, "$S");
  const int32_t s1 = AjouteActionMesureType(score, 11, 3, false, false);
  EXPECT_EQ(A(s1).ActionParameter, 1);
  EXPECT_STREQ(A(s1).Text, "$S$N");

  ActionMesure ds;
  // This record is filled from the template and never enters the score, so changing its parameter
  // rewrites its own text only.
  ASSERT_TRUE(ModeleActionMesure(16, &ds));
  SetParametreAction(&ds, 2);
  EXPECT_STREQ(ds.Text, "Dal Segno $S$N");
  SetParametreAction(&ds, 0);
  EXPECT_STREQ(ds.Text, "Dal Segno $S");

  // Added out of order on purpose: within a bar the list sorts by a fixed rank, not by time of
  // adding or by code. The volta (11) comes before the segno (7), then the Da Capo (3), and the
  // final barline (10) is last.
  for (int type : {2, 10, 15, 11, 9, 1}) AjouteActionMesureType(score, type, 6, false, false);
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < (*score)->barActionCount; ++i)
    if (A(i).Bar == 6) codes.push_back(A(i).Action);
  EXPECT_EQ(codes, (std::vector<int32_t>{9, 11, 7, 3, 12, 10}));
}

TEST_F(ActionsMesureTypes, RefusalsTogglesAndRemoval) {
  EXPECT_EQ(AjouteActionMesureType(score, 5, 7999, false, false), -1);
  EXPECT_EQ((*score)->barActions, nullptr);
  // A list that cannot grow stays as it was: empty, without a block.
  SetAllocationFailure(1, 1000);
  EXPECT_EQ(AjouteActionMesureType(score, 5, 3, false, false), -1);
  // Lifted before the next adds, which need to allocate the block.
  SetAllocationFailure(0);
  EXPECT_EQ((*score)->barActions, nullptr);
  EXPECT_EQ((*score)->barActionCount, 0);
  // A Da Capo in the first half of bar 4, snapped, goes to the end of bar 3.
  const int32_t dc = AjouteActionMesureType(score, 15, 4, true, true);
  EXPECT_EQ(A(dc).Bar, 3);
  // A double barline in the second half of bar 4 stands at its end.
  const int32_t db = AjouteActionMesureType(score, 6, 4, false, true);
  EXPECT_EQ(A(db).Bar, 4);
  EXPECT_EQ(A(db).BarlinePosition, 3);
  while ((*score)->barActionCount > 0) SupprimeActionMesure(score, 0, false);

  // The time is taken to the nearest bar boundary, and a second call at that boundary removes the
  // action. A result of -1 therefore means removed here, but refused in the adds above.
  EXPECT_GE(AjouteActionMesureATemps(score, 21, 2 * L + 10, false), 0);  // boundary of bar 2
  EXPECT_EQ((*score)->barActionCount, 1);
  EXPECT_EQ(A(0).Type, 9);
  EXPECT_EQ((*score)->barActionLastMeasure, 2);
  EXPECT_EQ(AjouteActionMesureATemps(score, 21, 2 * L - 100, false), -1);  // same boundary
  EXPECT_EQ((*score)->barActionCount, 0);
  EXPECT_EQ((*score)->barActions, nullptr);
  EXPECT_EQ((*score)->barActionLastMeasure, 0);
  // In the second half of bar 2 the boundary is the start of bar 3, both ways.
  const int32_t b3 = AjouteActionMesureATemps(score, 21, 2 * L + L / 2 + 10, false);
  ASSERT_GE(b3, 0);
  EXPECT_EQ(A(b3).Bar, 3);
  EXPECT_EQ(AjouteActionMesureATemps(score, 21, 3 * L + 100, false), -1);
  EXPECT_EQ((*score)->barActions, nullptr);
}

// TypeActionMesure has to recover the type from the record's fields alone. Template 0 is the
// exception and reads as no type.
TEST_F(ActionsMesureTypes, EveryTemplateReadsBackAsItsType) {
  for (int32_t type = 0; type <= 21; ++type) {
    SCOPED_TRACE(type);
    ActionMesure a;
    ASSERT_TRUE(ModeleActionMesure(type, &a));
    EXPECT_EQ(TypeActionMesure(&a), type == 0 ? -1 : type);
  }
  ActionMesure a{};
  for (int32_t code : {2, 4, 15}) {
    a.Action = code;
    EXPECT_EQ(TypeActionMesure(&a), -1);
  }
  a.Action = 0;
  a.Type = 6;  // a forward-repeat barline without its action
  EXPECT_EQ(TypeActionMesure(&a), -1);
}

// Bar 2: final barline at its end; bar 3: single barline at its start, segno, Da Capo at its end.
TEST_F(ActionsMesureTypes, SearchesByBoundaryClassAndPosition) {
  EXPECT_EQ(ChercheActionMesure(score, 0, 3), -1);
  EXPECT_EQ(ChercheBarreMesure(score, 3), -1);
  EXPECT_EQ(ChercheActionMesureClasse(score, 0, 3), -1);
  EXPECT_EQ(ChercheActionMesurePosition(score, 0, 3, -1), -1);
  AjouteActionMesureType(score, 2, 2, false, false);
  AjouteActionMesureType(score, 5, 3, true, false);
  AjouteActionMesureType(score, 11, 3, false, false);
  AjouteActionMesureType(score, 15, 3, false, false);
  ASSERT_EQ((*score)->barActionCount, 4);
  // Turns a failed search into -1, so that it shows as a mismatch instead of a read before the
  // block.
  auto code = [&](int32_t i) { return i < 0 ? -1 : A(i).Action; };
  // The end of bar 2 stands at the left boundary of bar 3.
  const int32_t first = ChercheActionMesure(score, 0, 3);
  EXPECT_EQ(code(first), 10);
  // Searching on from first + 1 reaches the second action at the same boundary, the single barline
  // at the start of bar 3.
  EXPECT_EQ(A(ChercheActionMesure(score, first + 1, 3)).Type, 1);
  EXPECT_EQ(ChercheActionMesure(score, 0, 5), -1);
  // Bar 3's Da Capo stands at its end: the boundary of bar 4, not of bar 3.
  for (int32_t i = ChercheActionMesure(score, 0, 3); i >= 0; i = ChercheActionMesure(score, i + 1, 3))
    EXPECT_FALSE(A(i).Bar == 3 && A(i).BarlinePosition == 3) << "action " << i;
  const int32_t fin = ChercheActionMesure(score, 0, 4);
  ASSERT_GE(fin, 0);
  EXPECT_EQ(A(fin).Bar, 3);
  EXPECT_EQ(A(fin).BarlinePosition, 3);
  EXPECT_EQ(code(ChercheBarreMesure(score, 3)), 10);
  // A single barline is passed over.
  AjouteActionMesureType(score, 5, 5, true, false);
  EXPECT_EQ(ChercheBarreMesure(score, 5), -1);

  EXPECT_EQ(code(ChercheActionMesureClasse(score, 2, 3)), 7);
  EXPECT_EQ(code(ChercheActionMesureClasse(score, 3, 3)), 3);
  EXPECT_EQ(ChercheActionMesureClasse(score, 5, 3), -1);
  // Here the bar is the record's own, not a boundary: bar 3's Da Capo is found under 3, although
  // ChercheActionMesure gives it under 4.
  EXPECT_EQ(code(ChercheActionMesurePosition(score, 0, 3, 1)), 3);
  EXPECT_EQ(A(ChercheActionMesurePosition(score, 0, 3, 0)).Type, 1);
  EXPECT_EQ(ChercheActionMesurePosition(score, 0, 3, -1), ChercheActionMesurePosition(score, 0, 3, 0));
  EXPECT_EQ(ChercheActionMesurePosition(score, ChercheActionMesurePosition(score, 0, 3, 1) + 1, 3, 1), -1);
}

TEST_F(ActionsMesureTypes, EndOfBarActionsMoveToTheNeighbourBar) {
  AjouteActionMesureType(score, 11, 3, false, false);
  AjouteActionMesureType(score, 15, 3, false, false);
  AjouteActionMesureType(score, 2, 3, false, false);
  AjouteActionMesureType(score, 4, 0, false, false);
  DeplaceActionsFinMesureAvant(score, 0);  // bar 0 stays
  EXPECT_EQ(A(0).Bar, 0);
  // The Da Capo and the final barline stand at the end of bar 3 and go to bar 2; the segno stays,
  // so the last bar remains 3.
  DeplaceActionsFinMesureAvant(score, 3);
  std::vector<std::pair<int, int>> bars;
  for (int32_t i = 0; i < (*score)->barActionCount; ++i) bars.emplace_back(A(i).Bar, A(i).Action);
  EXPECT_EQ(bars, (std::vector<std::pair<int, int>>{{0, 14}, {2, 3}, {2, 10}, {3, 7}}));
  EXPECT_EQ((*score)->barActionLastMeasure, 3);
  // The order matters: the first call brings the two actions from bar 2 back to bar 3, and the
  // second carries them on to bar 4.
  DeplaceActionsFinMesureApres(score, 2);
  DeplaceActionsFinMesureApres(score, 3);
  bars.clear();
  for (int32_t i = 0; i < (*score)->barActionCount; ++i) bars.emplace_back(A(i).Bar, A(i).Action);
  EXPECT_EQ(bars, (std::vector<std::pair<int, int>>{{0, 14}, {3, 7}, {4, 3}, {4, 10}}));
  EXPECT_EQ((*score)->barActionLastMeasure, 4);
}

TEST_F(ActionsMesureTypes, RemovalGivesBackTheRoomOfItsBarline) {
  SetZoomResolution(72);  // view units are points, as the fixture's conversions
  SetEspaceFinMesure(score, 3, 20);
  const int32_t fin = AjouteActionMesureType(score, 2, 3, false, false);
  EXPECT_EQ(GetEspaceFinMesureStocke(score, 3), 20);
  EXPECT_EQ(SupprimeActionMesure(score, static_cast<int16_t>(fin), true), 0);
  // The final barline gives back 6 points: 20 - 6 = 14.
  EXPECT_EQ(GetEspaceFinMesureStocke(score, 3), 14);
  // A record without barline counts 4 points; without the flag nothing changes.
  AjouteActionMesureType(score, 15, 3, false, false);
  AjouteActionMesureType(score, 13, 6, false, false);
  // The result is the last bar that still has an action: 3 for the Da Capo left, and 0 once the
  // list is empty.
  EXPECT_EQ(SupprimeActionMesure(score, 1, false), 3);
  EXPECT_EQ(GetEspaceFinMesureStocke(score, 3), 14);
  EXPECT_EQ(SupprimeActionMesure(score, 0, true), 0);
  EXPECT_EQ(GetEspaceFinMesureStocke(score, 3), 10);
  EXPECT_EQ((*score)->barActions, nullptr);
  // An end space below the width stays.
  SetEspaceFinMesure(score, 3, 3);
  AjouteActionMesureType(score, 15, 3, false, false);
  // Set again after the add, so that the removal starts from exactly 3, less than the 4 points it
  // would take off.
  SetEspaceFinMesure(score, 3, 3);
  SupprimeActionMesure(score, 0, true);
  EXPECT_EQ(GetEspaceFinMesureStocke(score, 3), 3);
}

}  // namespace
