// Tablature objects through real script text: activation on the staff kinds, the record's
// kind, display flags, byte offsets and palette colours, deactivation, the closest sound and
// the saved record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {

// The prefix is script text that comes before the scripts of these tests, so st names the first
// staff without being declared in them.
class TablatureObject : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local st = FrontScore().FirstStaff ";
  }
};

TEST_F(TablatureObject, ActivationKindsAndSounds) {
  // A staff without a tablature record gives nil for the member itself, not an object that reads
  // as inactive.
  EXPECT_EQ(Values("return st.Tablature == nil"), (std::vector<std::string>{"true"}));
  // The object is reached once the staff holds a record; its kinds follow Activate.
  ASSERT_EQ(Values("st.Type = 7 local t = st.Tablature return t.Activate(), t.Type, t.ShowStandardStaff, "
                   "t.SearchClosestSound(), t.IsActive"),
            (std::vector<std::string>{"1", "0", "1", "2400", "1"}));
  // This second Activate meets a tablature that is already active. It still answers 1, moves Type
  // from 0 to 1 and brings the closest sound from 2400 down to 2200.
  EXPECT_EQ(Values("local t = st.Tablature return t.Activate(1), t.Type, t.SearchClosestSound(), t.Priority"),
            (std::vector<std::string>{"1", "1", "2200", "0"}));
  EXPECT_GE((*GetPartStaffRecord(StaffAt(0)))->partKind, PartieHarmonica);
  // The first call answers 1 and the second 0, as nothing is left to deactivate. The local t
  // outlives the activation: its members then read nil instead of raising an error.
  EXPECT_EQ(Values("local t = st.Tablature return t.Deactivate(), t.Deactivate(), st.Tablature == nil, t.Type == nil"),
            (std::vector<std::string>{"1", "0", "true", "true"}));
}

TEST_F(TablatureObject, DrumStaffRefusesActivation) {
  // The object of a drum staff that still holds its record from before.
  ASSERT_EQ(Values("st.Type = 7 tab = st.Tablature tab.Activate() st.Type = 2 return st.Type, tab.Activate(2)"),
            (std::vector<std::string>{"2", "0"}));
  // The record is still there after the change to type 2, so the refusal shows in its kind, which
  // must stay below PartieHarmonica.
  TablatureRecord** part = GetPartStaffRecord(StaffAt(0));
  ASSERT_NE(part, nullptr);
  EXPECT_LT((*part)->partKind, PartieHarmonica);
}

TEST_F(TablatureObject, OffsetsColoursAndFlags) {
  RGBColor third{};
  // The expected colour is taken from the palette at run time, so the test holds whatever entry 3
  // contains.
  GetPaletteColor(3, &third);
  ASSERT_EQ(Values("st.Type = 7 return st.Tablature.Activate()"), (std::vector<std::string>{"1"}));
  // 300 keeps its low byte, 300 - 256 = 44. -2000 reads back as 24 where its own low byte would be
  // 48, so it does not simply wrap. ShowNoteDuration = 5 becomes 1, and FontColor and
  // CharacterColor read the same value.
  EXPECT_EQ(Values("local t = st.Tablature t.SymbolVerticalOffset = 300 t.StemVerticalOffset = -2000 "
                   "t.FontColor = 3 t.IsDownStem = 1 t.ShowNoteDuration = 5 t.LineColor = 3 "
                   "return t.SymbolVerticalOffset, t.StemVerticalOffset, t.FontColor == t.CharacterColor, t.IsDownStem, "
                   "t.ShowNoteDuration, t.Fretted ~= nil"),
            (std::vector<std::string>{"44", "24", "true", "1", "1", "true"}));
  TablatureRecord* t = *GetPartStaffRecord(StaffAt(0));
  EXPECT_EQ(t->affichage.symbolOffset, 44);
  // The script wrote the index 3, but the record holds the colour components found under that
  // index.
  EXPECT_EQ(t->styles[0].red, third.red);
  // Assigning LineColor also turns the line colour on; the script sets no separate switch.
  EXPECT_EQ(t->affichage.lineColor.enabled, 1);
  // The mask covers the two bits 0x01 and 0x08, which must both be set; the other flags are not
  // looked at.
  EXPECT_EQ(t->flags & 0x09, 0x09);
  EXPECT_NE(Error("st.Tablature.Zork = 1").find("SetValueTablature : Field 'Zork' unknown in tablature"),
            std::string::npos);
  EXPECT_NE(Error("st.Tablature.IsComputed = 1").find("unknown in tablature"), std::string::npos);
}

TEST_F(TablatureObject, TheFileKeepsTheRecordAndAProtectedScoreRefuses) {
  ASSERT_EQ(Values("st.Type = 7 local t = st.Tablature t.Activate(1) t.IsDisplaySlurs = 1 return t.Type"),
            (std::vector<std::string>{"1"}));
  const std::string path = Save();
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    TablatureRecord** part = GetPartStaffRecord((*back->currentScore)->staves[0]);
    ASSERT_NE(part, nullptr);
    EXPECT_GE((*part)->partKind, PartieHarmonica);
    EXPECT_EQ((*part)->affichage.slurs, 1);
  });
  // Protection comes last because the edits above would be refused on a protected score.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("st.Tablature.IsDisplaySlurs = 0").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("st.Tablature.Deactivate()").find("protected by its author"), std::string::npos);
  // A refused Deactivate must leave the record in place, not just report the error.
  EXPECT_NE(GetPartStaffRecord(StaffAt(0)), nullptr);
}

}  // namespace
