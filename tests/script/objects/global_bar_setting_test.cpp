// The GlobalBarSetting type and the Score's bar-setting methods through real script text: clamps,
// the beam mask, the break flags, CopyTo, the time-signature change and the propagation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Eight bars of 4/4.
class GlobalBarSetting : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // Scripts count bars from 1 through bar(n), while Bar(i) on the C++ side counts from 0, so
    // bar(3) and Bar(2) are the same bar.
    prefix = "local s = FrontScore() local function bar(n) return s.GetGlobalBarSetting(n) end ";
    // Bars are added here but not removed, so a starting score of more than eight fails the
    // equality. A failure in SetUp keeps the test body from running.
    ASSERT_EQ(Values("if s.NumberOfBars < 8 then s.InsertBars(1, 8 - s.NumberOfBars) end return s.NumberOfBars"),
              Strings{"8"});
  }
  const MesureRecord& Bar(int i) { return reinterpret_cast<const MesureRecord*>(*(*Score())->measureTables[0])[i]; }
};

TEST_F(GlobalBarSetting, ClampsAndTheBeamMask) {
  // The mask has one character per gap between beats, so 4 beats give a length of 3. Scale 5 is
  // raised to 20 and LeftMargin 900 cut to 800.
  EXPECT_EQ(Values("local b = bar(1) local mask = b.BeamMask b.Scale = 5 b.LeftMargin = 900 "
                   "b.IsBeamEighthsByFour = 1 local e = b.IsBeamEighthsByFour "
                   "return string.len(mask), b.Scale, b.LeftMargin, b.NumberOfBeat, e"),
            (Strings{"3", "20", "800", "4", "1"}));
  // 200 beats are cut to 128, and the mask grows with them to 127 characters.
  EXPECT_EQ(Values("local b = bar(2) b.ActualTimeSignatureNumerator = 200 return b.ActualTimeSignatureNumerator, "
                   "string.len(b.BeamMask)"),
            (Strings{"128", "127"}));
  // Three beats leave a mask of two characters, so '|x|' loses its last one and the unknown x is
  // stored as '-'. Writing the mask also puts IsBeamEighthsByFour back to 0.
  EXPECT_EQ(Values("local b = bar(3) b.ActualTimeSignatureNumerator = 3 b.IsBeamEighthsByFour = 1 "
                   "b.BeamMask = '|x|' return b.IsBeamEighthsByFour, b.BeamMask, b.IsDisplayedTimeSignature"),
            (Strings{"0", "|-", "1"}));
  EXPECT_EQ(Bar(2).signature.ActualTimeSignatureNumerator, 3);
  // The timing follows: bar 4 starts three beats after bar 3.
  EXPECT_EQ(GetTempsDebutMesure(Score(), 3) - GetTempsDebutMesure(Score(), 2), 3 * kTicksNoire);
}

TEST_F(GlobalBarSetting, BreakFlagsClearEachOther) {
  // IsEndOfLine first clears DontBreakLine, which a records as 0; setting DontBreakLine last then
  // clears both end flags at once.
  EXPECT_EQ(Values("local b = bar(1) b.DontBreakLine = 1 b.IsEndOfLine = 1 local a = b.DontBreakLine "
                   "b.IsEndOfPage = 1 b.DontBreakLine = 1 return a, b.IsEndOfLine, b.IsEndOfPage, b.DontBreakLine"),
            (Strings{"0", "0", "0", "1"}));
  // The value a flag already has changes nothing else.
  EXPECT_EQ(Values("local b = bar(1) b.DontBreakLine = 1 return b.DontBreakLine, b.IsEndOfLine"), (Strings{"1", "0"}));
  // Writing 1 twice does not toggle the flag, and the end of a page leaves the end of a line set:
  // these two can stand together.
  EXPECT_EQ(Values("local b = bar(2) b.IsEndOfLine = 1 b.IsEndOfLine = 1 b.IsEndOfPage = 1 "
                   "return b.IsEndOfLine, b.IsEndOfPage, b.DontBreakLine"),
            (Strings{"1", "1", "0"}));
}

TEST_F(GlobalBarSetting, CopyToKeepsTheNumberAndPassesTheGate) {
  EXPECT_EQ(Values("local b = bar(2) b.ActualTimeSignatureNumerator = 3 b.Scale = 300 b.CopyTo(bar(5)) "
                   "return bar(5).ActualTimeSignatureNumerator, bar(5).Scale, bar(5).DisplayedBarNumber"),
            (Strings{"3", "300", std::to_string(Bar(4).DisplayedBarNumber)}));
  EXPECT_NE(Error("bar(1).CopyTo(5)").find("GlobalBarSetting.CopyTo(...): the target object is incorrect."),
            std::string::npos);
  // Past the eighth bar the getter gives nil, so the message is Lua's own indexing error.
  EXPECT_NE(Error("return bar(9).Scale").find("attempt to index"), std::string::npos);
  // The protection comes last because the edits above need an open document.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("bar(1).CopyTo(bar(2))").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("bar(1).Scale = 50").find("protected by its author"), std::string::npos);
}

TEST_F(GlobalBarSetting, TimeSignatureChangeAndPropagation) {
  // With no change ahead the answer is the number of bars plus one, here 9.
  EXPECT_EQ(Values("return s.GetBarTimeSignatureChange(8), s.GetBarTimeSignatureChange(1), "
                   "s.GetBarTimeSignatureChange(9) == nil"),
            (Strings{"9", "9", "true"}));
  // Bars 2 to 5 become 3/4. Bar 6 keeps 4/4 and now shows its signature, which makes it the next
  // change seen from bar 2.
  EXPECT_EQ(Values("bar(2).ActualTimeSignatureNumerator = 3 s.PropagateGlobalBarSetting(2, 5) "
                   "return bar(3).ActualTimeSignatureNumerator, bar(5).ActualTimeSignatureNumerator, "
                   "bar(3).IsDisplayedTimeSignature, bar(6).IsDisplayedTimeSignature, s.GetBarTimeSignatureChange(2)"),
            (Strings{"3", "3", "0", "1", "6"}));
  // Indices 1 and 5 are bars 2 and 6, so the span is four bars of three beats.
  EXPECT_EQ(GetTempsDebutMesure(Score(), 5) - GetTempsDebutMesure(Score(), 1), 4 * 3 * kTicksNoire);
  const std::string path = Save();
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    // Index 3 is bar 4, inside the propagated range; index 5 is bar 6, the first one outside it.
    const auto* bars = reinterpret_cast<const MesureRecord*>(*(*back->currentScore)->measureTables[0]);
    EXPECT_EQ(bars[3].signature.ActualTimeSignatureNumerator, 3);
    EXPECT_EQ(bars[5].signature.ActualTimeSignatureNumerator, 4);
  });
}

}  // namespace
