// The Staff's members of kind, playback, print and selection state, displayed curve, merged
// group and attached objects through real script text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

class StaffLinks : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // Both the score and its first staff are named, as several tests add staves or compare
    // st.Score with s.
    prefix = "local s = FrontScore() local st = s.FirstStaff ";
  }
  PorteeRecord* Staff() const { return *StaffAt(0); }
};

TEST_F(StaffLinks, KindToItsOwnValueAndTablatureReplaced) {
  const int32_t kind = Staff()->kind;
  // Writing the kind the staff already has must not create a tablature record as a side effect.
  EXPECT_EQ(Values("st.Type = st.Type return st.Type, st.Tablature == nil"),
            (std::vector<std::string>{std::to_string(kind), "true"}));
  ASSERT_EQ(Values("st.Type = 7 return st.Type, st.Tablature ~= nil"), (std::vector<std::string>{"7", "true"}));
  TablatureRecord** first = GetPartStaffRecord(StaffAt(0));
  // Stops the test before the marker is written through a null handle.
  ASSERT_NE(first, nullptr);
  (*first)->extraSpace = 1234;
  // Back to notation the record stays; kind 7 asked again replaces it.
  ASSERT_EQ(Values("st.Type = 0 local kept = st.Tablature ~= nil st.Type = 7 return kept, st.Type"),
            (std::vector<std::string>{"true", "7"}));
  // The record is fetched again, because the first handle may no longer be the staff's.
  TablatureRecord** second = GetPartStaffRecord(StaffAt(0));
  ASSERT_NE(second, nullptr);
  // The value 1234 was planted in the first record, so its absence shows that a new record took
  // its place.
  EXPECT_NE((*second)->extraSpace, 1234);
}

TEST_F(StaffLinks, PrintingOfAMergedGroupAndTheLayerFlag) {
  ASSERT_EQ(Values("s.AddStaff(0, 0, 'Two') return s.NumberOfStaves"), (std::vector<std::string>{"2"}));
  // The group is built by hand in the two records: the first staff joins the next, and both carry
  // the same role.
  Staff()->joinToNext = 1;
  Staff()->groupRole = (*StaffAt(1))->groupRole = 2;
  // Hiding the first staff hides the whole group, which the second staff's IsPrinted shows. Staff
  // indexes count from 1, so both staves name 1 as the group's first staff and st names 2 as its
  // last.
  EXPECT_EQ(Values("local second = st.Next st.IsPrinted = 0 "
                   "return second.IsPrinted, st.FirstMergedStaff.Index, second.FirstMergedStaff.Index, "
                   "st.LastMergedStaff.Index, st.IsMergedWithNext"),
            (std::vector<std::string>{"0", "1", "1", "2", "1"}));
  EXPECT_EQ((*StaffAt(1))->hidden, 1);
  // The group is undone so that the layer flag can be tried on a staff with no role.
  Staff()->joinToNext = 0;
  Staff()->groupRole = (*StaffAt(1))->groupRole = 0;
  ASSERT_EQ(Staff()->groupRole, 0);
  // With groupRole 0 the write raises no error but does not hold: the flag still reads 0.
  EXPECT_EQ(Values("st.IsLayerActive = 1 return st.IsLayerActive, st.IsMultiVoice"),
            (std::vector<std::string>{"0", "0"}));
  // The same write holds once the staff has role 1, so the role is what decides.
  Staff()->groupRole = 1;
  EXPECT_EQ(Values("st.IsLayerActive = 1 return st.IsLayerActive"), (std::vector<std::string>{"1"}));
}

TEST_F(StaffLinks, DisplayedCurveCodes) {
  // The curve is a code of four characters: 'ab' comes back padded with two spaces. Writing 'none'
  // returns the staff to the state it started in.
  EXPECT_EQ(Values("local a = st.DisplayedCurve st.DisplayedCurve = 'vlct' local b = st.DisplayedCurve "
                   "st.DisplayedCurve = 'ptch' local c = st.DisplayedCurve st.DisplayedCurve = 'ab' "
                   "local d = st.DisplayedCurve st.DisplayedCurve = 'none' return a, b, c, d, st.DisplayedCurve"),
            (std::vector<std::string>{"none", "vlct", "ptch", "ab  ", "none"}));
}

TEST_F(StaffLinks, AttachedListsAndSelection) {
  // Reading Texts gives an object even when the staff has no text, while FirstText gives nil. Two
  // separate reads of StorageArea, and st.Score against s, must compare equal although each read
  // may give the script a value of its own.
  EXPECT_EQ(Values("local t = st.Texts return st.FirstText == nil, t ~= nil, st.NumberOfText, st.NumberOfRules, "
                   "st.FirstRule == nil, st.LastDiagram == nil, st.StorageArea == st.StorageArea, "
                   "st.VocalithVoice ~= nil, st.Score == s, st.DigitalTrack == nil"),
            (std::vector<std::string>{"true", "true", "0", "0", "true", "true", "true", "true", "true", "true"}));
  // An empty selection has no first or last selected symbol.
  EXPECT_EQ(Values("local before = st.NumberOfSymbols st.InsertNote(0, 960, 60) "
                   "return st.NumberOfSymbols > before, st.FirstSymbol.Pitch, st.LastSymbol ~= nil, "
                   "st.FirstSelectedSymbol == nil, st.LastSelectedSymbol == nil, st.NumberOfSelectedSymbols"),
            (std::vector<std::string>{"true", "60", "true", "true", "true", "0"}));
}

TEST_F(StaffLinks, SelectedSymbolsWrittenMoveTheSelection) {
  // The selection runs from the first to the last symbol written, both included. Here those are
  // the second and third notes, so the first selected pitch is 62 and the number is 2.
  EXPECT_EQ(Values("st.InsertNote(0, 40320, 60) st.InsertNote(40320, 40320, 62) st.InsertNote(80640, 40320, 64) "
                   "local second = st.FirstSymbol.Next st.FirstSelectedSymbol = second st.LastSelectedSymbol = second.Next "
                   "return st.FirstSelectedSymbol.Pitch, st.NumberOfSelectedSymbols"),
            (std::vector<std::string>{"62", "2"}));
  EXPECT_NE(Error("st.FirstSelectedSymbol = 3").find("Impossible to set symbol: bad type"), std::string::npos);
}

TEST_F(StaffLinks, InstrumentAndTranspositionChecks) {
  EXPECT_NE(Error("st.Instrument = 3").find("Impossible to set an instrument from a different score"), std::string::npos);
  // The staff's own instrument can be written back, so the check looks at the score and does not
  // refuse each write.
  EXPECT_EQ(Values("local i = st.Instrument st.Instrument = i return st.Instrument ~= nil"),
            (std::vector<std::string>{"true"}));
  (*Score())->AffichageSonsReels = 0;
  // With AffichageSonsReels at 0 the member has no value to read, and the write below raises an
  // error; with 1 it works both ways.
  EXPECT_EQ(Values("return st.HiddenTransposition == nil"), (std::vector<std::string>{"true"}));
  EXPECT_NE(Error("st.HiddenTransposition = 2").find("Impossible to use Staff.HiddenTransposition on a score in Transposed mode"),
            std::string::npos);
  (*Score())->AffichageSonsReels = 1;
  // The value 500 is brought down to the upper limit of 128.
  EXPECT_EQ(Values("st.HiddenTransposition = 500 return st.HiddenTransposition"), (std::vector<std::string>{"128"}));
}

TEST_F(StaffLinks, ProtectedScoreRefusesAndTheFileKeepsTheVoice) {
  ASSERT_EQ(Values("st.SpokenVoiceRate = 999 st.SpokenVoiceName = 'Alex' st.IsPlayed = 0 return st.IsPlayed"),
            (std::vector<std::string>{"0"}));
  // IsPlayed = 0 clears both playback switches: the second is checked here and the first at the
  // end, after the refused write.
  EXPECT_EQ(Staff()->playbackSwitch2, 0);
  const std::string path = Save();
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    PorteeRecord* staff = *(*back->currentScore)->staves[0];
    // The rate of 999 was cut to 300 before it reached the file.
    EXPECT_EQ(staff->fichier.SpokenVoiceRate, 300);
    EXPECT_STREQ(staff->fichier.SpokenVoiceName, "Alex");
  });
  // Saving and reading back are done before this point, since the protected document takes no more
  // changes from the script.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("st.IsPlayed = 1").find("protected by its author"), std::string::npos);
  EXPECT_EQ(Staff()->playbackSwitch1, 0);
}

}  // namespace
