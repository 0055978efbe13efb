// VelocityFilter objects of a shown score's instrument through script text: the four filters
// apart, clamped writes, refusals and filters of a freed instrument slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/InstrumentRecord.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

using Texts = std::vector<std::string>;

class VelocityFilterObject : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // Record() uses this index on the instruments array, so a staff without an instrument has to
    // stop the test here, before its body runs.
    ASSERT_GE((*StaffAt(0))->instrumentIndex, 0);
    prefix = "local ins = FrontScore().FirstStaff.Instrument ";
  }
  InstrumentRecord* Record() const { return &(*Score())->instruments[(*StaffAt(0))->instrumentIndex]; }
};

TEST_F(VelocityFilterObject, WritesAreClampedIntoTheirOwnFilter) {
  struct Case {
    const char* member;
    const char* value;
    const char* read;
  } const cases[] = {
      {"CutOffHarmonic", "0", "0.1"},   {"CutOffHarmonic", "40", "29.9"}, {"CutOffHarmonic", "3.5", "3.5"},
      {"IsHighPass", "5", "1"},         {"IsHighPass", "-3", "0"},        {"Power", "150", "100"},
      {"Power", "-1", "0"},             {"Resonance", "42.5", "42.5"},    {"Resonance", "1000", "100"},
  };
  // The four-digit format hides float rounding, so 29.9 compares as text. CutOffHarmonic is held
  // between 0.1 and 29.9, Power and Resonance between 0 and 100, and IsHighPass becomes 0 or 1: 5
  // gives 1 and -3 gives 0.
  for (const Case& c : cases)
    EXPECT_EQ(Values(std::string("local f = ins.HighVelocityFirstFilter f.") + c.member + " = " + c.value +
                     " return string.format('%.4g', f." + c.member + ")"),
              (Texts{c.read}))
        << c.member << " = " << c.value;
  // Each member object names its own block.
  Values("ins.LowVelocityFirstFilter.Power = 11 ins.LowVelocitySecondFilter.Power = 22 "
         "ins.HighVelocitySecondFilter.Power = 44 ins.HighVelocityFirstFilter.Power = 33");
  // The array order is low first, low second, high first, high second, so index 2 holds 11 * 3 =
  // 33, the power given to HighVelocityFirstFilter.
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Record()->sons.filtres[i].Power, 11.0f * static_cast<float>(i + 1)) << i;
  // 3.5 is the last cut-off written by the table above; the writes to Power since then must have
  // left it alone.
  EXPECT_FLOAT_EQ(Record()->sons.filtres[2].coupure, 3.5f);
}

TEST_F(VelocityFilterObject, UnknownMembersAndFreedSlots) {
  d->modified = 0;
  EXPECT_NE(Error("ins.LowVelocityFirstFilter.Zork = 1").find("Field 'Zork' of 'VelocityFilter' object type does not exist."),
            std::string::npos);
  // The write marked the score changed before the name was looked at.
  EXPECT_EQ(d->modified, 1);
  EXPECT_NE(Error("return ins.LowVelocityFirstFilter.Zork").find("Member 'Zork' is not part of 'VelocityFilter' object type"),
            std::string::npos);
  // kept is a Lua global, so the object survives into the scripts run after this one.
  Values("kept = FrontScore().FirstStaff.Instrument.LowVelocitySecondFilter");
  // Clearing enService makes the slot count as freed while the script still holds its filter
  // object. Reads then give nil, but a write raises an error.
  Record()->enService = 0;
  EXPECT_EQ(Values("return kept.Power, kept.IsHighPass"), (Texts{"nil", "nil"}));
  EXPECT_NE(Error("kept.Resonance = 3").find("Deprecated 'VelocityFilter' object for 'Resonance' field."),
            std::string::npos);
  // The slot is put back in service before the fixture takes the score down.
  Record()->enService = 1;
}

}  // namespace
