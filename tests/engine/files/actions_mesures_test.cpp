#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/files/ActionsMesures.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/TimeModel.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ScoreFixture.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

struct Act {
  int16_t bar;
  int32_t position = 0;  // 3: at the end of the measure
  int32_t action = 2;
  int32_t type = 0;
};

class BarActions : public ScoreFixture {
 protected:
  void SetUp() override { ZeroScrap(); }
  void TearDown() override {
    if (score) (*score)->barActions = IxelDisposeHandle((*score)->barActions);
    SetDebutCollageEnAttente(-9999);
    ScoreFixture::TearDown();
  }
  void Actions(std::vector<Act> list) {
    Handle h = IxelNewHandleClear(static_cast<int32_t>(list.size() * sizeof(ActionMesure)), FourCC("T098"));
    auto* a = reinterpret_cast<ActionMesure*>(*h);
    for (size_t i = 0; i < list.size(); ++i) {
      a[i].Bar = list[i].bar;
      a[i].BarlinePosition = list[i].position;
      a[i].Action = list[i].action;
      a[i].Type = list[i].type;
      std::snprintf(a[i].Text, sizeof a[i].Text, "act%zu", i);
    }
    (*score)->barActions = h;
    (*score)->barActionCount = static_cast<int16_t>(list.size());
  }
  std::vector<int> Bars() {
    std::vector<int> v;
    const auto* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
    for (int16_t i = 0; i < (*score)->barActionCount; ++i) v.push_back(a[i].Bar);
    return v;
  }
  const ActionMesure& At(int i) { return reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[i]; }
  // Actions are timed 2 ticks before their measure (3 before the next one for an action at
  // the end): a selection of measures runs from 2 ticks before the first.
  void Select(int16_t first, int16_t last) {
    (*score)->selectionStart = GetTempsDebutMesure(score, first) - 2;
    (*score)->selectionEnd = GetTempsDebutMesure(score, last + 1) - 2;
    (*score)->firstSelectedStaff = 0;
    (*score)->lastSelectedStaff = 0;
  }
};

TEST_F(BarActions, FollowMeasureEdits) {
  struct {
    const char* name;
    std::vector<int16_t> bars;
    int edit;  // 0 insert, 1 delete, 2 merge
    int16_t first, n;
    std::vector<int> expected;
    int last;
  } cas[] = {
      {"insert 2 at 5", {3, 5}, 0, 5, 2, {3, 7}, 7},
      {"delete 2..3", {1, 2, 3, 4}, 1, 2, 2, {1, 2}, 2},
      {"merge 2..4", {3, 6}, 2, 2, 3, {2, 4}, 4},
  };
  for (const auto& c : cas) {
    MakeScore(12);
    AddStaff({{60, 40320}});
    std::vector<Act> list;
    for (int16_t b : c.bars) list.push_back({b});
    Actions(list);
    (*score)->porteesMicrotonalesFaites = 1;
    if (c.edit == 0) DecaleActionsMesures(score, c.first, c.n);
    if (c.edit == 1) SupprimeActionsMesures(score, c.first, c.n);
    if (c.edit == 2) FusionneActionsMesures(score, c.first, c.n);
    // The upkeep ran inside a deferred-update bracket, which has the microtonal staves made again.
    EXPECT_EQ((*score)->porteesMicrotonalesFaites, 0) << c.name;
    EXPECT_EQ(GetNiveauBlocageMaj(), 0) << c.name;
    EXPECT_EQ(Bars(), c.expected) << c.name;
    EXPECT_EQ((*score)->barActionLastMeasure, c.last) << c.name;
    TearDown();
    staves.clear();
    score = nullptr;
  }
}

TEST_F(BarActions, CopyTakesTheActionsOfTheSelectedMeasures) {
  MakeScore(12);
  AddStaff({{60, 40320}});
  // Measure 2 at its end belongs to the selection 1..2; measure 3 does not.
  Actions({{1}, {2, 3}, {3}});
  Select(1, 2);
  CopieActionsMesurePressePapiers(score);
  ASSERT_GT(GetScrap(nullptr, FourCC("Rupt"), nullptr), 0);

  // Paste at measure 5, where an action of the same sort and one of another sort wait.
  (*score)->barActions = IxelDisposeHandle((*score)->barActions);
  Actions({{5, 0, 2}, {5, 0, 11}});
  Select(5, 5);
  int32_t r = ColleActionsMesure(score);
  EXPECT_EQ(r, GetTempsDebutMesure(score, 5) - 2 + 2 * 161280 + 1);
  std::vector<int> bars = Bars();
  std::sort(bars.begin(), bars.end());
  EXPECT_EQ(bars, (std::vector<int>{5, 5, 6}));
  int pasted = 0, kept = 0;
  for (int i = 0; i < (*score)->barActionCount; ++i) {
    if (At(i).Bar == 5 && At(i).Action == 11) ++kept;
    if (std::strcmp(At(i).Text, "act0") == 0 && At(i).Bar == 5 && At(i).Action == 2) ++pasted;
  }
  EXPECT_EQ(kept, 1);    // another sort stays beside
  EXPECT_EQ(pasted, 1);  // the same sort was replaced by the pasted one
}

TEST_F(BarActions, NothingCopiedNothingPasted) {
  MakeScore(6);
  AddStaff({{60, 40320}});
  Actions({{4}});
  Select(1, 2);
  CopieActionsMesurePressePapiers(score);
  EXPECT_LT(GetScrap(nullptr, FourCC("Rupt"), nullptr), 0);
  EXPECT_EQ(ColleActionsMesure(score), 0);
  EXPECT_EQ(Bars(), (std::vector<int>{4}));
  // A count larger than the data holds reads only what is there.
  const uint8_t damaged[] = {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x99, 0x60, 0, 0};
  PutScrap(sizeof damaged, FourCC("Rupt"), damaged);
  ColleActionsMesure(score);
  EXPECT_LE((*score)->barActionCount, 2);
}

TEST_F(BarActions, SortsTellWhichActionsShareAPlace) {
  struct {
    int32_t type, position, action, sort;
  } cas[] = {{1, 3, 0, 5}, {1, 0, 0, 0}, {0, 0, 11, 1}, {0, 0, 12, 4},
             {0, 3, 2, 3}, {0, 0, 2, 2}, {0, 0, 0, -1}};
  for (auto c : cas) {
    ActionMesure a{};
    a.Type = c.type;
    a.BarlinePosition = c.position;
    a.Action = c.action;
    EXPECT_EQ(SorteActionMesure(&a), c.sort);
  }
}

TEST_F(BarActions, PasteStartsAtTheSelectionOrTheEarliestPastedKind) {
  MakeScore(6);
  AddStaff({{60, 40320}});
  AddStaff({{60, 40320}});
  (*score)->selectionStart = 960;
  (*score)->selectionEnd = 5000;
  (*score)->firstSelectedStaff = 1;
  int16_t staff = -1;
  int32_t t = -1;
  GetPositionDepart(score, &staff, &t);
  EXPECT_EQ(staff, 1);
  EXPECT_EQ(t, 960);
  SetDebutCollageEnAttente(-9999);
  AbaisseDebutCollageEnAttente(0);
  GetPositionDepart(score, &staff, &t);
  EXPECT_EQ(t, 0);
  // An empty range falls back to the first shown staff and the scroll time.
  (*score)->selectionEnd = 960;
  GetPositionDepart(score, &staff, &t);
  EXPECT_EQ(staff, 0);
  EXPECT_EQ(t, 0);
}

}  // namespace
