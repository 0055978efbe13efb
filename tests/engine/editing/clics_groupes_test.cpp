// The mouse on the staves-group signs: hits in the sign column, the group menu, creating a
// group by dragging, and dragging an end or the whole sign.
#include <gtest/gtest.h>

#include "engine/drawing/SignesGroupes.h"
#include "engine/editing/ClicsGroupes.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/GroupSignsFixture.h"

namespace {

class ClicsGroupes : public testsupport::GroupSignsFixture {
 protected:
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    SetReponsesPopup(nullptr, 0);
    SetShiftForce(false);
    GroupSignsFixture::TearDown();
  }
  // The page view of one page with one system of the three staves, rows 100 apart from y 0,
  // staves' left edge at x 52: the drags redraw the score, which leaves page systems alone.
  void VuePage() {
    ASSERT_NE(SystemeSeul(Rect{0, 52, 300, 600}, {{0, Rect{0, 52, 100, 600}}, {1, Rect{100, 52, 200, 600}},
                                                  {2, Rect{200, 52, 300, 600}}}),
              nullptr);
  }
  // Mouse positions the drag reads, then the release.
  static void Souris(std::initializer_list<Point> positions) {
    SetSuiviSouris(positions.begin(), static_cast<int32_t>(positions.size()));
  }
};

TEST_F(ClicsGroupes, SignColumnHits) {
  const int16_t g = Groupe(SigneInvisible, 0, 2);  // invisible on paper, hit on screen
  Rect r{};
  int16_t index = 9;
  bool milieu = false;
  ASSERT_TRUE(TrouveSigneGroupe(&doc, 0, 0, P(50, 120), &r, &index, &milieu));
  EXPECT_EQ(index, g);
  EXPECT_TRUE(milieu);
  ASSERT_TRUE(TrouveSigneGroupe(&doc, 0, 0, P(50, 10), &r, &index, &milieu));
  EXPECT_FALSE(milieu);  // within 8 of its top
  // Left of the sign: a new group may start at the piano part, not at the last staff.
  ASSERT_TRUE(TrouveSigneGroupe(&doc, 0, 0, P(40, 250), &r, &index, &milieu));
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(TrouveSigneGroupe(&doc, 2, 0, P(40, 250), &r, &index, &milieu));
  EXPECT_FALSE(TrouveSigneGroupe(&doc, 0, 0, P(20, 250), &r, &index, &milieu));  // too far left

  // Scrolled away from time 0 the header column is not on screen.
  EngineHooks h{};
  h.xDefilement = [](DocumentPartition*) -> int32_t { return 200; };
  InstallEngineHooks(h);
  EXPECT_FALSE(TrouveSigneGroupe(&doc, 0, 0, P(50, 120), &r, &index, &milieu));
  EXPECT_FALSE(TrouveSigneGroupe(&doc, 0, 0, P(40, 250), &r, &index, &milieu));
}

TEST_F(ClicsGroupes, WholeSignDragsStopAtTheStaves) {
  VuePage();
  const int16_t g = Groupe(SigneCrochet, 0, 2, 5);
  struct Cas {
    int16_t dh;
    int16_t offset;
  } cases[] = {{10, 0}, {30, 0}, {-10, 15}, {3, 2}};
  for (const Cas& c : cases) {
    GetGroupePortees(score, g)->HorizontalOffset = 5;
    Souris({Point{120, static_cast<int16_t>(45 + c.dh / 2)}, Point{120, static_cast<int16_t>(45 + c.dh)}});
    ClicSigneGroupe(&doc, 0, 0, g, P(45, 120));
    const GroupePortees* gp = GetGroupePortees(score, g);
    EXPECT_EQ(gp->HorizontalOffset, c.offset) << c.dh;
    EXPECT_EQ(gp->StaffBegin, 0);
    EXPECT_EQ(gp->StaffEnd, 2);
    EXPECT_EQ(gp->AllowOnSingleStaff, 0);
  }
  EXPECT_EQ(GetGroupeEnEdition(), -1);
}

TEST_F(ClicsGroupes, BottomEndOntoTheFirstStaffMakesASingleStaffGroup) {
  VuePage();
  const int16_t g = Groupe(SigneCrochet, 0, 2);
  // Grabbed at its bottom (240), released on staff 0 10 points above its bottom line.
  Souris({Point{150, 48}, Point{30, 48}});
  ClicSigneGroupe(&doc, 2, 0, g, P(48, 238));
  const GroupePortees* gp = GetGroupePortees(score, g);
  EXPECT_EQ(gp->StaffBegin, 0);
  EXPECT_EQ(gp->StaffEnd, 0);
  EXPECT_EQ(gp->VerticalBottomOffset, -8);
  EXPECT_EQ(gp->AllowOnSingleStaff, 1);

  // The top end: grabbed 2 below its top, released 1 below staff 2's top line (offsets
  // within 3 points are 0).
  GetGroupePortees(score, g)->StaffEnd = 2;
  GetGroupePortees(score, g)->AllowOnSingleStaff = 0;
  Souris({Point{211, 49}});
  ClicSigneGroupe(&doc, 0, 0, g, P(49, 10));
  EXPECT_EQ(gp->StaffBegin, 2);
  EXPECT_EQ(gp->VerticalTopOffset, 0);
  EXPECT_EQ(gp->AllowOnSingleStaff, 1);
}

TEST_F(ClicsGroupes, ColumnDragCreatesAGroupFromThePartToTheNextStaff) {
  VuePage();
  Souris({Point{20, 45}});
  ClicSigneGroupe(&doc, 0, 0, -1, P(45, 20));
  ASSERT_EQ(NbGroupesPortees((*score)->staffGroups), 1);
  const GroupePortees* gp = GetGroupePortees(score, 0);
  EXPECT_EQ(gp->Symbol, SigneAccolade);
  EXPECT_EQ(gp->StaffBegin, 0);
  EXPECT_EQ(gp->StaffEnd, 2);
  EXPECT_EQ(gp->HorizontalOffset, 7);
  EXPECT_EQ(gp->AllowOnSingleStaff, 0);
}

TEST_F(ClicsGroupes, GroupMenuItems) {
  const int16_t g = Groupe(SigneCrochet, 0, 2);
  SetShiftForce(true);
  struct Cas {
    int16_t item;
    int32_t symbol, join;
    uint8_t single;
  } cases[] = {{3, SigneCrochetCarre, 0, 0}, {7, SigneInvisible, 0, 0}, {10, SigneInvisible, 1, 0},
               {13, SigneInvisible, 1, 1}, {-1, SigneInvisible, 1, 1}};
  for (const Cas& c : cases) {
    const int16_t reponse[] = {c.item};
    SetReponsesPopup(reponse, 1);
    ClicSigneGroupe(&doc, 0, 0, g, P(50, 120));
    const GroupePortees* gp = GetGroupePortees(score, g);
    EXPECT_EQ(gp->Symbol, c.symbol) << c.item;
    EXPECT_EQ(gp->JoinMode, c.join) << c.item;
    EXPECT_EQ(gp->AllowOnSingleStaff, c.single) << c.item;
  }
  const int16_t retire[] = {17};
  SetReponsesPopup(retire, 1);
  ClicSigneGroupe(&doc, 0, 0, g, P(50, 120));
  EXPECT_EQ(NbGroupesPortees((*score)->staffGroups), 0);
}

}  // namespace
