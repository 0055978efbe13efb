// AccordionTab objects through real script text: the clamps of the rows, the chord duration and
// the bellows change, the button tables by row, side and button with their ranges, the texts
// cut to their fields, and a staff of another kind that reads nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/script/objects/ShownScoreFixture.h"

namespace {

class AccordionTabObject : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // This runs before the text of each Values and Error call, so `a` is fetched anew each time,
    // while values set on the staff stay in the document from one call to the next.
    prefix = "local st = FrontScore().FirstStaff st.Type = 7 local t = st.Tablature t.Activate(2) local a = t.Accordion ";
  }
};

TEST_F(AccordionTabObject, ClampsAndTexts) {
  // l5 and d are read before the second write to their fields, so both ends of a range show in one
  // run: rows 5 becomes 3 and 0 becomes 1, duration 50000 becomes 40321 and -7 becomes -1. The
  // caption of 40 letters keeps 31.
  EXPECT_EQ(Values("a.NumberOfRowLeftHand = 5 local l5 = a.NumberOfRowLeftHand a.NumberOfRowLeftHand = 0 "
                   "a.LeftHandChordDuration = 50000 local d = a.LeftHandChordDuration a.LeftHandChordDuration = -7 "
                   "a.PushPullChange = 40 a.StackChords = 9 a.PushCaption = string.rep('p', 40) a.Name = 'Club' "
                   "return l5, a.NumberOfRowLeftHand, d, a.LeftHandChordDuration, a.PushPullChange, a.StackChords, "
                   "string.len(a.PushCaption), a.Name"),
            (std::vector<std::string>{"3", "1", "40321", "-1", "32", "1", "31", "Club"}));
  // Writing and reading an unknown name fail with different reports, so both are checked.
  EXPECT_NE(Error("a.Rows = 1").find("SetValue : Field 'Rows' unknown in VXSetValueAccordionTab"), std::string::npos);
  EXPECT_NE(Error("return a.Rows").find("Method 'Rows' is not part of object AccordionTab"), std::string::npos);
}

TEST_F(AccordionTabObject, ButtonTables) {
  // The row limit is the current number of rows: with 2 rows, row 3 is refused with 0. A button in
  // range that was not set reads 0, while button 17 or a missing button reads -1.
  EXPECT_EQ(Values("a.NumberOfRowRightHand = 2 a.NumberOfRowLeftHand = 2 "
                   "local s1 = a.SetPitchRightHand(2, 1, 16, 70) local s2 = a.SetPitchRightHand(3, 1, 1, 70) "
                   "return s1, s2, a.GetPitchRightHand(2, 1, 16), a.GetPitchRightHand(2, 0, 16), "
                   "a.GetPitchRightHand(1, 1, 17), a.GetPitchRightHand(1, 1)"),
            (std::vector<std::string>{"1", "0", "70", "0", "-1", "-1"}));
  // The setter takes the name before the notes, but the getter gives the notes first. The other
  // side of the same button stays empty, and button 9 is out of range and reads nil.
  EXPECT_EQ(Values("a.NumberOfRowLeftHand = 2 local s = a.SetPitchLeftHand(1, 0, 8, 'Cm', 'C Eb G') "
                   "local push1, push2 = a.GetPitchLeftHand(1, 1, 8) local text, name = a.GetPitchLeftHand(1, 0, 8) "
                   "return s, text, name, push1, push2, a.SetPitchLeftHand(3, 0, 1, 'X'), a.GetPitchLeftHand(1, 0, 9) == nil"),
            (std::vector<std::string>{"1", "C Eb G", "Cm", "", "", "0", "true"}));
  EXPECT_EQ(Values("a.NumberOfRowRightHand = 2 return a.SetCaptionRightHand(2, 'Row two'), a.GetCaptionRightHand(2), "
                   "a.SetCaptionRightHand(3, 'x'), a.GetCaptionRightHand(3) == nil"),
            (std::vector<std::string>{"1", "Row two", "0", "true"}));
  // The prefix has just made the staff an accordion tablature again, so Activate(1) has to come in
  // this text. Afterwards the write to Name passes without an error, and fields and methods alike
  // read nil.
  EXPECT_EQ(Values("t.Activate(1) a.Name = 'x' return a.Name == nil, a.GetPitchRightHand == nil"),
            (std::vector<std::string>{"true", "true"}));
}

}  // namespace
