// The Staff's members of titles, bar numbering and drawing through real script text: the
// value kinds (degrees, line texts, colours, palette colours, fonts, hidden layers), the
// clamps, the write gate and the saved file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/Portee.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {

// Scripts in these tests use st without declaring it: prefix holds the Lua text that fetches the
// first staff. A test can therefore run several scripts in turn, each fetching the staff anew.
class StaffMembers : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local st = FrontScore().FirstStaff ";
  }
  // Dereferences the staff's handle at every call. Checks call it again after each script rather
  // than keep the raw pointer across a run.
  PorteeRecord* Staff() const { return *StaffAt(0); }
};

TEST_F(StaffMembers, ValueKindsReadBackAsStored) {
  // Rotations lose whole turns and keep their sign: 450 gives 90, -370 gives -10. The offset 5000
  // is held to 1000 and first bar 0 is raised to 1. Line text is upper-cased and filled up with
  // dots. A flag set to 5 reads 1, while -1 reads 0 even after a 1.
  EXPECT_EQ(Values("st.TitleRotation = 450 local a = st.TitleRotation st.TitleRotation = -30 "
                   "st.ShortTitleRotation = -370 st.TitleXOffset = 5000 st.TitleOrigin = -1 "
                   "st.Lines = 'x.X' st.BackgroundColor = 'ffffff' st.IsHideLyric = 5 local hidden = st.IsHideLyric "
                   "st.IsHideChord = 1 st.IsHideChord = -1 st.BarNumberingPrefix = '#' st.BarNumberingFirstBar = 0 "
                   "return a, st.TitleRotation, st.ShortTitleRotation, st.TitleXOffset, st.TitleOrigin, st.Lines, "
                   "st.BackgroundColor, hidden, st.IsHideChord, st.BarNumberingPrefix, st.BarNumberingFirstBar, "
                   "st.IsGhostRestsDisplayedAsWholeRests"),
            (std::vector<std::string>{"90", "-30", "-10", "1000", "-1", "X.X.............", "FFFFFF", "1", "0", "#",
                                      "1", "0"}));
  // White stands for no background: the member still reads FFFFFF, but the record's enabled flag
  // is off.
  EXPECT_EQ(Staff()->fichier.BackgroundColor.enabled, 0);
  EXPECT_EQ(Values("st.BackgroundColor = '102030' st.IsGhostRestsDisplayedAsWholeRests = 1 "
                   "return st.BackgroundColor, st.IsGhostRestsDisplayedAsWholeRests"),
            (std::vector<std::string>{"102030", "0"}));
  // Any other colour, here 102030, switches the flag on again.
  EXPECT_EQ(Staff()->fichier.BackgroundColor.enabled, 1);
}

TEST_F(StaffMembers, ColoursFontsAndBand) {
  RGBColor first{};
  GetPaletteColor(1, &first);
  const int16_t font = Staff()->fichier.titleStyle.font;
  // LineColor 0 is held to palette entry 1. The record stores RGB, so the expected index goes
  // through RGBToIndex just as the member does. Size 500 stops at 127, and the short title's 9
  // shows that it has a style of its own.
  EXPECT_EQ(Values("st.LineColor = 0 st.TitleFont = 12 local kept = st.TitleFont st.TitleFont = '' "
                   "st.TitleFace = 'bi' st.TitleSize = 500 st.TitleRGBColor = '#FF8000' "
                   "st.ShortTitleSize = 9 "
                   "return st.LineColor, st.TitleFace, st.TitleSize, st.TitleRGBColor, st.ShortTitleSize ~= st.TitleSize"),
            (std::vector<std::string>{std::to_string(RGBToIndex(&first)), "BI", "127", "FF8000", "true"}));
  EXPECT_EQ(Staff()->fichier.LineColor.color.red, first.red);
  EXPECT_EQ(Staff()->fichier.LineColor.enabled, 1);
  // The empty font name comes after the 12 and leaves font 0 in the record. The earlier font is
  // only shown if this fails.
  EXPECT_EQ(Staff()->fichier.titleStyle.font, 0) << "was " << font;
  // BaseLine cannot pass Height, so 500 ends up equal to it. Relations are compared here, not
  // exact sizes.
  EXPECT_EQ(Values("st.Height = 90 st.BaseLine = 500 return st.Height >= 90, st.BaseLine == st.Height, st.LineSpacing > 0"),
            (std::vector<std::string>{"true", "true", "true"}));
}

TEST_F(StaffMembers, StemDirectionWritesOnlyChangesAndTheFileKeepsTheTitle) {
  ASSERT_EQ(Values("st.DefaultStemDirection = 1 st.Title = 'Flute' st.TitleRotation = 450 return st.Title"),
            (std::vector<std::string>{"Flute"}));
  // Clamped to the three directions.
  EXPECT_EQ(Values("st.DefaultStemDirection = 7 return st.DefaultStemDirection"), (std::vector<std::string>{"2"}));
  // A known read-only member and an unknown name fail with different messages.
  EXPECT_NE(Error("st.Index = 2").find("You cannot set the 'Index' member of a 'Staff' object"), std::string::npos);
  EXPECT_NE(Error("st.Zork = 2").find("Field 'Zork' of 'Staff' object type cannot be set."), std::string::npos);
  const std::string path = Save();
  // The reopened file must hold the values after clamping: 90 for the 450 written, 2 for the 7.
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    PorteeRecord* staff = *(*back->currentScore)->staves[0];
    EXPECT_STREQ(staff->name, "Flute");
    EXPECT_EQ(staff->fichier.TitleRotation, 90);
    EXPECT_EQ(staff->fichier.DefaultStemDirection, 2);
  });
}

TEST_F(StaffMembers, ProtectedScoreRefusesStaffWrites) {
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("st.TitleRotation = 10").find("protected by its author"), std::string::npos);
  // Still 0: the refusal comes before anything is stored.
  EXPECT_EQ(Staff()->fichier.TitleRotation, 0);
}

}  // namespace
