// HarmonicaTab objects through real script text: the built-in model read in the staff's key,
// a hole set that makes the model the staff's own, the clamps, the name's length and the
// members it refuses; a staff of another kind reads nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

class HarmonicaTabObject : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local st = FrontScore().FirstStaff st.Type = 7 local t = st.Tablature t.Activate(1) local h = t.Harmonica ";
  }
};

TEST_F(HarmonicaTabObject, BuiltInModelHolesAndTheStaffsOwnCopy) {
  const std::vector<std::string> before = Values("return h.Type, h.NumberOfHoles, h.GetHole(2, 1), h.GetHole(2, 0), h.GetHole(3, 1)");
  ASSERT_EQ(before.size(), 5u) << (before.empty() ? "" : before[0]);
  EXPECT_NE(before[0], "-1") << "a new harmonica staff plays a built-in model";
  EXPECT_EQ(Values("return h.GetHole(11, 1) == nil, h.GetHole(1, 1, 1) == nil, h.SetHole(60, 1, 1, 1), h.IsSlideBar"),
            (std::vector<std::string>{"true", "true", "0", "0"}));
  EXPECT_EQ(Values("local r = h.SetHole(64, 2, 1) return r, h.Type, h.GetHole(2, 1), h.GetHole(2, 0), h.GetHole(3, 1)"),
            (std::vector<std::string>{"1", "-1", "64", before[3], before[4]}));
}

TEST_F(HarmonicaTabObject, ClampsNameAndRefusals) {
  EXPECT_EQ(Values("h.NumberOfHoles = 25 h.BaseNote = 300 h.SymbolMode = 7 h.DisplayMode = -4 h.IsComputeBend = 5 "
                   "h.Name = string.rep('n', 40) return h.NumberOfHoles, h.BaseNote, h.SymbolMode, h.DisplayMode, "
                   "h.IsComputeBend, string.len(h.Name), h.Type"),
            (std::vector<std::string>{"20", "255", "3", "0", "1", "31", "-1"}));
  EXPECT_NE(Error("h.Type = 3").find("SetValue : Field 'Type' unknown in StrTitre"), std::string::npos);
  EXPECT_NE(Error("return h.Holes").find("Method 'Holes' is not part of object HarmonicaTab"), std::string::npos);
  // Back to a fretted tablature: the object reads nothing and writes nothing.
  EXPECT_EQ(Values("t.Activate(0) h.BaseNote = 3 return h.BaseNote == nil, h.GetHole == nil"),
            (std::vector<std::string>{"true", "true"}));
}

}  // namespace
