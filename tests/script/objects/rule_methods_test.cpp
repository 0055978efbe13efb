// The Rule methods through real script text: applied ornaments and grace notes, their order,
// the other-rule error, deleting rules and adding them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/links/OstLois.h"
#include "engine/score/Portee.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Runs short Lua scripts through Values and Error, then reads the staff's rule records in the
// engine to check what they left. The prefix makes st the first staff of the front score. Lua
// locals end with each script, but the score lasts for the whole test, so a later call finds the
// earlier rules again through st.FirstRule and its counts build on them.
class RuleMethods : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local st = FrontScore().FirstStaff ";
  }
};

TEST_F(RuleMethods, GraceNotesInOrderUpToSixteen) {
  EXPECT_EQ(Values("local r = st.AddRule() local g = r.AddAppliedGraceNote() "
                   "return g.Accidental, g.Velocity, g.Index, r.NumberOfAppliedGraceNotes"),
            (Strings{"2", "-1", "1", "1"}));
  // The velocity "none" is the byte 255.
  EXPECT_EQ(static_cast<uint8_t>(AppogiaturesLues(&GetLoiPortee(StaffAt(0), 0)->objetApplique)[0].Velocity), 255);
  // A nil first argument appends: 5 lands at place 2. Inserting before that note then puts 9 at
  // place 2 and moves 5 to place 3.
  EXPECT_EQ(Values("local r = st.FirstRule r.AddAppliedGraceNote(nil, 0, 5) local second = r.AppliedGraceNotes[2] "
                   "local g = r.AddAppliedGraceNote(second, 0, 9) "
                   "return g.Index, r.AppliedGraceNotes[2].PitchOffset, r.AppliedGraceNotes[3].PitchOffset"),
            (Strings{"2", "9", "5"}));
  // The whole-list object goes before the first.
  EXPECT_EQ(Values("local r = st.FirstRule local g = r.AddAppliedGraceNote(r.AppliedGraceNotes, 0, 3) "
                   "return g.Index, r.AppliedGraceNotes[1].PitchOffset"),
            (Strings{"1", "3"}));
  // The rule already holds four grace notes from the scripts above, so the loop adds twelve. The
  // seventeenth call gives nil and the count stays at 16.
  EXPECT_EQ(Values("local r = st.FirstRule while r.NumberOfAppliedGraceNotes < 16 do r.AddAppliedGraceNote() end "
                   "return r.AddAppliedGraceNote() == nil, r.NumberOfAppliedGraceNotes"),
            (Strings{"true", "16"}));
  EXPECT_NE(Error("local a = st.FirstRule local b = st.AddRule() b.AddAppliedGraceNote(a.FirstAppliedGraceNote)")
                .find("Impossible to add a grace note before a grace note that belongs to another rule."),
            std::string::npos);
}

TEST_F(RuleMethods, OrnamentsGoAndGraceNotesStay) {
  EXPECT_EQ(Values("local r = st.AddRule() local o = r.AddAppliedOrnament(12, 2, -3) r.AddAppliedGraceNote() "
                   "local n = r.NumberOfAppliedOrnaments r.DeleteAllAppliedOrnaments() "
                   "return o ~= nil, n, r.NumberOfAppliedOrnaments, r.NumberOfAppliedGraceNotes"),
            (Strings{"true", "1", "0", "1"}));
  EXPECT_EQ(Values("local r = st.FirstRule r.DeleteAllAppliedGraceNotes() return r.NumberOfAppliedGraceNotes"),
            Strings{"0"});
  // Emptying the rule of its applied objects must not remove the rule, so the table is still
  // there; the next line reads it.
  ASSERT_NE((*StaffAt(0))->rules, nullptr);
  EXPECT_EQ(GetLoiPortee(StaffAt(0), 0)->applique.objectSlot, -1);
}

TEST_F(RuleMethods, AddRuleCopiesTheLastAndDeleteFreesTheTable) {
  EXPECT_EQ(Values("local a = st.AddRule() a.Title = 'first' a.ShapeCriterion = 5 local b = st.AddRule() "
                   "return b.Title, b.ShapeCriterion, b.IsShapeCriterion, st.NumberOfRules"),
            (Strings{"", "5", "1", "2"}));
  // Lua evaluates the results from left to right, so both deletions are done when NumberOfRules is
  // read.
  EXPECT_EQ(Values("return st.LastRule.Delete(), st.FirstRule.Delete(), st.NumberOfRules"), (Strings{"1", "1", "0"}));
  EXPECT_EQ((*StaffAt(0))->rules, nullptr);
}

}  // namespace
