// The StavesGroup type and the Score's AddStavesGroup through real script text: the default
// range outside the existing groups, the members' clamps, stale objects after a deletion,
// CopyTo and the saved file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/GroupesPortees.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

// This fixture sets no prefix of its own, so its scripts use s as the base fixture provides it.
class StavesGroups : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // The shown score already has one staff; three more make the four that the expected ranges
    // count on.
    ASSERT_EQ(Values("s.AddStaff() s.AddStaff() s.AddStaff() return s.NumberOfStaves"), (std::vector<std::string>{"4"}));
  }
};

TEST_F(StavesGroups, AddedOutsideTheExistingGroupsAndRead) {
  ASSERT_GE(AjouteGroupePortees(Score(), 1, 1, 0, 3, 4, "Strings", ""), 0);
  // The new group begins at staff 2, so staff 1 keeps the margin of the "Strings" group alone.
  // Fetching the group again from the list gives an object that compares equal to g, and index 3,
  // past the last group, gives nil.
  EXPECT_EQ(Values("local g = s.AddStavesGroup() return s.NumberOfStavesGroups, g.Index, g.Symbol, g.JoinMode, "
                   "g.StaffBegin.Index, g.StaffEnd.Index, g.HorizontalOffset, g.Previous.Title, g.Next, "
                   "s.StavesGroups[2] == g, s.StavesGroups[3], s.FirstStavesGroup.Title"),
            (std::vector<std::string>{"2", "2", "0", "0", "2", "4", "10", "Strings", "nil", "true", "nil",
                                      "Strings"}));
  // The staves the groups cover leave room for both signs.
  EXPECT_EQ(Values("return s.FirstStaff.GroupsMargin, s.FirstStaff.Next.GroupsMargin"), (std::vector<std::string>{"10", "22"}));
  // Symbol and join mode held to their tables.
  EXPECT_EQ(Values("local g = s.AddStavesGroup(9, -3) return g.Symbol, g.JoinMode"), (std::vector<std::string>{"5", "0"}));
}

TEST_F(StavesGroups, MembersClampAndTitlesKeepTheirOwnStyles) {
  // -450 loses a whole turn and becomes -90, while 300 stops at 127 and 20000 at 9999. The short
  // title keeps its 9 although TitleSize is written after it.
  EXPECT_EQ(Values("local g = s.AddStavesGroup(1, 2) g.TitleRotation = -450 g.ShortTitleSize = 9 g.TitleSize = 300 "
                   "g.HorizontalOffset = 20000 g.Title = 'Winds' g.StaffBegin = s.FirstStaff "
                   "return g.TitleRotation, g.ShortTitleSize, g.TitleSize, g.HorizontalOffset, g.Title, g.StaffBegin.Index"),
            (std::vector<std::string>{"-90", "9", "127", "9999", "Winds", "1"}));
  // StaffEnd takes a staff object; a plain number counts as no staff.
  EXPECT_NE(Error("s.StavesGroups[1].StaffEnd = 3").find("StavesGroup.StaffEnd: nil staff"), std::string::npos);
  EXPECT_NE(Error("s.StavesGroups[1].Index = 3").find("You cannot set the 'Index' member of a 'StavesGroup' object"),
            std::string::npos);
  const std::string path = Save();
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    const GroupePortees* g = GetGroupePortees(back->currentScore, 0);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->Title, "Winds");
    EXPECT_EQ(g->TitleRotation, -90);
    // The record counts staves from zero: 0 to 3 here are staves 1 to 4 in a script.
    EXPECT_EQ(g->StaffBegin, 0);
    EXPECT_EQ(g->StaffEnd, 3);
  });
}

TEST_F(StavesGroups, DeletionMovesTheFollowingGroupsAndCopyToItselfChangesNothing) {
  // a and b are globals so that the scripts below can still use them. Each object names a
  // position: after the deletion a reads the group that moved into place 1, and b, at place 2,
  // reads nil.
  EXPECT_EQ(Values("a = s.AddStavesGroup(0, 0, nil, nil, 'A') b = s.AddStavesGroup(1, 0, nil, nil, 'B') "
                   "local same = a.CopyTo(a) a.Delete() return same, a.Title, b.Title, s.NumberOfStavesGroups"),
            (std::vector<std::string>{"1", "B", "nil", "1"}));
  // Reading through a stale object gives nil, but writing through it raises an error.
  EXPECT_NE(Error("b.Title = 'x'").find("Field 'Title' : deprecated 'StavesGroup' object."), std::string::npos);
  // A stale target or an object of another type makes CopyTo return 0.
  EXPECT_EQ(Values("return a.CopyTo(b), a.CopyTo(s)"), (std::vector<std::string>{"0", "0"}));
}

TEST_F(StavesGroups, OneStaffScoreGroupsItsOnlyStaff) {
  // SetUp above has already added three staves. Calling the base versions directly rebuilds the
  // score with its single staff, and the framework's final TearDown then pairs with this second
  // SetUp.
  ShownScoreFixture::TearDown();
  ShownScoreFixture::SetUp();
  EXPECT_EQ(Values("local g = s.AddStavesGroup() return g.StaffBegin.Index, g.StaffEnd.Index"),
            (std::vector<std::string>{"1", "1"}));
}

TEST_F(StavesGroups, ProtectedScoreRefusesGroups) {
  // An assignment returns no values. g stays global because no group can be added once the score
  // is protected.
  ASSERT_EQ(Values("g = s.AddStavesGroup()").size(), 0u);
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("g.Symbol = 3").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("s.AddStavesGroup()").find("protected by its author"), std::string::npos);
  // Both refused scripts left the score as it was: symbol 0 and a single group.
  EXPECT_EQ(GetGroupePortees(Score(), 0)->Symbol, 0);
  EXPECT_EQ(NbGroupesPortees((*Score())->staffGroups), 1);
}

}  // namespace
