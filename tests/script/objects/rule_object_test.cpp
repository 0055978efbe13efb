// Rule objects through real script text: the list object's indexing, the flags and their
// "not set" values, the clamps, a rule past the count, the write gate and the saved file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/links/OstLois.h"
#include "engine/score/Portee.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

// Puts three rules on the first staff through the engine, then reads and writes them from Lua
// scripts. The prefix makes r the first rule again for each script. Results are checked twice, as
// the script reads them and as Rule finds them in the record, which shows whether a value was
// corrected when stored or just when read. Rules changed by one script stay changed for the next
// script of the same test.
class RuleObject : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(NouvelleLoi(StaffAt(0)), i);
    prefix = "local st = FrontScore().FirstStaff local r = st.FirstRule ";
  }
  // Counts from 0 while the script's Index counts from 1, so Rule(0) is st.Rules[1]. The record is
  // looked up again on each call, so no pointer is kept across a script that may add or delete
  // rules.
  LoiRecord* Rule(int n) const { return GetLoiPortee(StaffAt(0), static_cast<int16_t>(n)); }
};

TEST_F(RuleObject, ListIndexingAndNeighbours) {
  // Places run from 1 to the count, so 0 and 4 give nil with three rules. A rule's field such as
  // Title is not readable through the list itself.
  EXPECT_EQ(Values("local l = st.Rules return st.NumberOfRules, l[3].Index, l[4] == nil, l[0] == nil, "
                   "r.Previous == nil, r.Next.Index, st.LastRule.Next == nil, l.Title == nil"),
            (std::vector<std::string>{"3", "3", "true", "true", "true", "2", "true", "true"}));
}

TEST_F(RuleObject, FlagsAndTheirNotSetValues) {
  // Raising IsColorApplied alone has no effect, as it still reads 0; writing AppliedColor turns it
  // on. Writing the fixed velocity or the shape likewise raises its flag, and a criterion that is
  // not set reads nil.
  EXPECT_EQ(Values("r.IsColorApplied = 1 local a = r.IsColorApplied r.AppliedColor = 7 "
                   "r.AppliedAccidentalShift = 0 r.AppliedFixedVelocity = 90 r.ShapeCriterion = 40 "
                   "return a, r.IsColorApplied, r.AppliedColor, r.AppliedAccidentalShift, r.MinVelocityCriterion == nil, "
                   "r.AppliedFixedVelocity, r.IsFixedVelocity, r.ShapeCriterion, r.IsShapeCriterion"),
            (std::vector<std::string>{"0", "1", "7", "1", "true", "90", "1", "27", "1"}));
  // The shape 40 was cut to 27 when written, since the record itself holds 27.
  EXPECT_EQ(Rule(0)->ShapeCriterion, 27);
  EXPECT_EQ(Rule(0)->applique.velocity, 90);
  // The velocity criterion excludes the fixed velocity.
  EXPECT_EQ(Values("r.MinVelocityCriterion = 20 return r.IsVelocityCriterion, r.IsFixedVelocity == nil, "
                   "r.AppliedFixedVelocity == nil, r.MinVelocityCriterion"),
            (std::vector<std::string>{"1", "true", "true", "20"}));
  // Raising a flag without a value brings in a default: 100 for the pressure time, 40320 for the
  // split duration. Values too large are held to the limit, so delay 999 becomes 256 and stem type
  // 9 becomes 2.
  EXPECT_EQ(Values("r.IsPressureTimeApplied = 1 local p = r.AppliedPressureTime r.AppliedDelay = 999 "
                   "r.IsSplitDurationApplied = 1 r.AppliedStemType = 9 return p, r.AppliedDelay, r.AppliedSplitDuration, "
                   "r.AppliedStemType, r.IsAccidentalApplied, r.AppliedAccidental == nil"),
            (std::vector<std::string>{"100", "256", "40320", "2", "0", "true"}));
}

TEST_F(RuleObject, PitchCriterionNamesAndRest) {
  // 'Rest' is accepted but switches the pitch criterion off, and the octave flag and the pitch
  // then read nil.
  EXPECT_EQ(Values("r.AngloSaxonPitchCriterion = 'E4' local name = r.AngloSaxonPitchCriterion r.IsAnyOctave = 1 "
                   "local any = r.IsAnyOctave r.PitchCriterion = 'Rest' "
                   "return name, any, r.IsPitchCriterion, r.IsAnyOctave == nil, r.PitchCriterion == nil"),
            (std::vector<std::string>{"E4", "1", "0", "true", "true"}));
  EXPECT_NE(Error("r.PitchCriterion = 'Ghost Rest'").find("You cannot set the 'PitchCriterion' member"), std::string::npos);
}

TEST_F(RuleObject, InstrumentIsStoredFromZero) {
  ASSERT_GE((*Score())->instrumentCount, 2);
  EXPECT_EQ(Values("r.AppliedInstrument = 1 return r.AppliedInstrument"), (std::vector<std::string>{"1"}));
  // Script instrument 1 is record value 0; the getter adds the one back.
  EXPECT_EQ(Rule(0)->AppliedInstrument, 0);
}

TEST_F(RuleObject, ErrorsAndAStaleRule) {
  EXPECT_NE(Error("r.Index = 2").find("You cannot set the 'Index' member of a 'Rule' object"), std::string::npos);
  EXPECT_NE(Error("r.IsUseful = 1").find("You cannot set the 'IsUseful' member"), std::string::npos);
  EXPECT_NE(Error("return r.Zork").find("Member 'Zork' is not part of 'Rule' object type"), std::string::npos);
  // The score is marked before the unknown name is refused.
  d->modified = 0;
  // An unknown name gives one message when read and another when written. The modified flag was
  // cleared just before, so the next check sees this script's mark alone.
  EXPECT_NE(Error("r.Zork = 1").find("Field 'Zork' of 'Rule' object type does not exist."), std::string::npos);
  EXPECT_NE(d->modified, 0);
  // A rule past the count reads nil and refuses writes.
  ASSERT_EQ(Values("stale = st.Rules[3] return stale.Index"), (std::vector<std::string>{"3"}));
  // The engine counts from 0, so 2 is the rule the script holds as Rules[3]. That script stored it
  // in a global, without local, so it outlives the call and now points past the count.
  SupprimeLoi(StaffAt(0), 2);
  EXPECT_EQ(Values("return stale.Title == nil, stale.Index == nil"), (std::vector<std::string>{"true", "true"}));
  EXPECT_NE(Error("stale.Title = 'x'").find("Field 'Title' : deprecated 'Rule' object."), std::string::npos);
}

TEST_F(RuleObject, AddRuleCopiesTheLastAndDeleteFreesTheTable) {
  EXPECT_EQ(Values("st.LastRule.ShapeCriterion = 5 st.LastRule.Title = 'Last' local r4 = st.AddRule() "
                   "return r4.Index, r4.ShapeCriterion, r4.Title"),
            (std::vector<std::string>{"4", "5", ""}));
  // Delete is fetched as a function first and called afterwards, without arguments: it remembers
  // its rule. Four rounds remove the three rules of SetUp and the added one.
  EXPECT_EQ(Values("for i = 1, 4 do local del = st.FirstRule.Delete assert(del() == 1) end "
                   "return st.NumberOfRules, st.FirstRule == nil"),
            (std::vector<std::string>{"0", "true"}));
  EXPECT_EQ((*StaffAt(0))->ruleCount, 0);
}

TEST_F(RuleObject, ProtectedScoreRefusesAndTheFileKeepsTheRule) {
  ASSERT_EQ(Values("r.Title = 'Loud' r.ShapeCriterion = 40 r.AppliedFixedVelocity = 90 return 0"),
            (std::vector<std::string>{"0"}));
  const std::string path = Save();
  // The lambda works on the document read back from the saved file. An ASSERT that fails inside it
  // leaves the lambda alone, not the test.
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    PorteeHandle staff = (*back->currentScore)->staves[0];
    ASSERT_EQ((*staff)->ruleCount, 3);
    const LoiRecord* r = GetLoiPortee(staff, 0);
    EXPECT_STREQ(r->Title, "Loud");
    EXPECT_EQ(r->ShapeCriterion, 27);
    EXPECT_EQ(r->applique.velocity, 90);
  });
  // Protection comes after the save, so the first script could still write. The last line then
  // finds 27, not the refused 3.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("r.ShapeCriterion = 3").find("protected by its author"), std::string::npos);
  EXPECT_EQ(Rule(0)->ShapeCriterion, 27);
}

}  // namespace
