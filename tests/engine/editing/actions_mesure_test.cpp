#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/editing/ActionsMesure.h"
#include "engine/editing/Reprises.h"
#include "engine/files/ActionsMesures.h"
#include "support/ScoreFixture.h"

namespace {

constexpr int32_t L = 161280;

class ActionsMesureTypes : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(8); }
  void TearDown() override {
    IxelDisposeHandle((*score)->barActions);
    IxelDisposeHandle((*score)->playOrder);
    ScoreFixture::TearDown();
  }
  const ActionMesure& A(int32_t i) { return reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[i]; }
  std::vector<int> Passes(int32_t i) {
    std::vector<int> p;
    for (int k = 0; k < 16; ++k)
      if (A(i).TriggerMask[k]) p.push_back(k + 1);
    return p;
  }
};

TEST_F(ActionsMesureTypes, RepeatEndsAndVoltasGrowInTheirSlot) {
  EXPECT_EQ(AjouteActionMesureType(score, 4, 2, false, false), 0);
  EXPECT_EQ(AjouteActionMesureType(score, 4, 2, false, false), 0);
  EXPECT_EQ((*score)->barActionCount, 1);
  EXPECT_EQ(A(0).TriggerParameter, 2);
  EXPECT_STREQ(A(0).Text, "x$P");
  AjouteActionMesureType(score, 4, 2, false, false);
  EXPECT_EQ(A(0).TriggerParameter, 3);
  EXPECT_STREQ(A(0).Text, "x$P");

  for (int i = 0; i < 3; ++i) AjouteActionMesureType(score, 9, 5, false, false);
  const int32_t v = ChercheActionMesureGenre(score, 0, 5, 11, -1);
  ASSERT_GE(v, 0);
  EXPECT_EQ(Passes(v), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ((*score)->barActionCount, 2);
  // Volta starts in successive bars take the following passes.
  AjouteActionMesureType(score, 9, 6, false, false);
  EXPECT_EQ(Passes(ChercheActionMesureGenre(score, 0, 6, 11, -1)), (std::vector<int>{4}));
}

TEST_F(ActionsMesureTypes, SegnosAreNumberedAndOneBarSorts) {
  const int32_t s0 = AjouteActionMesureType(score, 11, 1, false, false);
  EXPECT_EQ(A(s0).ActionParameter, 0);
  EXPECT_STREQ(A(s0).Text, "$S");
  const int32_t s1 = AjouteActionMesureType(score, 11, 3, false, false);
  EXPECT_EQ(A(s1).ActionParameter, 1);
  EXPECT_STREQ(A(s1).Text, "$S$N");

  ActionMesure ds;
  ASSERT_TRUE(ModeleActionMesure(16, &ds));
  SetParametreAction(&ds, 2);
  EXPECT_STREQ(ds.Text, "Dal Segno $S$N");
  SetParametreAction(&ds, 0);
  EXPECT_STREQ(ds.Text, "Dal Segno $S");

  for (int type : {2, 10, 15, 11, 9, 1}) AjouteActionMesureType(score, type, 6, false, false);
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < (*score)->barActionCount; ++i)
    if (A(i).Bar == 6) codes.push_back(A(i).Action);
  EXPECT_EQ(codes, (std::vector<int32_t>{9, 11, 7, 3, 12, 10}));
}

TEST_F(ActionsMesureTypes, RefusalsTogglesAndRemoval) {
  EXPECT_EQ(AjouteActionMesureType(score, 5, 7999, false, false), -1);
  EXPECT_EQ((*score)->barActions, nullptr);
  // A Da Capo in the first half of bar 4, snapped, goes to the end of bar 3.
  const int32_t dc = AjouteActionMesureType(score, 15, 4, true, true);
  EXPECT_EQ(A(dc).Bar, 3);
  // A double barline in the second half of bar 4 stands at its end.
  const int32_t db = AjouteActionMesureType(score, 6, 4, false, true);
  EXPECT_EQ(A(db).Bar, 4);
  EXPECT_EQ(A(db).BarlinePosition, 3);
  while ((*score)->barActionCount > 0) SupprimeActionMesure(score, 0);

  EXPECT_GE(AjouteActionMesureATemps(score, 21, 2 * L + 10, false), 0);  // boundary of bar 2
  EXPECT_EQ((*score)->barActionCount, 1);
  EXPECT_EQ(A(0).Type, 9);
  EXPECT_EQ((*score)->barActionLastMeasure, 2);
  EXPECT_EQ(AjouteActionMesureATemps(score, 21, 2 * L - 100, false), -1);  // same boundary
  EXPECT_EQ((*score)->barActionCount, 0);
  EXPECT_EQ((*score)->barActions, nullptr);
  EXPECT_EQ((*score)->barActionLastMeasure, 0);
}

}  // namespace
