// The ProgressBar type through script text on the program's progress indicator: opening, the
// throttling of Status, Maximum, Close, another owner's progress and a state that ends open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dialoghelpers/Progression.h"
#include "engine/hooks/RappelsModules.h"
#include "support/CouchesHooks.h"
#include "support/ScriptRun.h"
#include "support/ScriptStateFixture.h"

namespace {

using Texts = std::vector<std::string>;

// A clock that leaps a second at each reading (the indicator never waits on it), and counts
// the readings: one for each advance that reaches the indicator.
struct ProgressClock {
  static inline uint32_t now = 0;
  static inline int readings = 0;
  static uint32_t Read() {
    ++readings;
    return now += 60;
  }
};

class ProgressBars : public testsupport::ScriptStateFixture {
 protected:
  void SetUp() override {
    ScriptStateFixture::SetUp();
    RappelsProgression r{};
    r.maintenant = ProgressClock::Read;
    InstalleRappelsProgression(r);
  }
  void TearDown() override {
    ScriptStateFixture::TearDown();
    AnnuleProgression(GetEtatProgression().owner);
    hooks_.Remet();
  }
  // The clock's readings during the script.
  int Readings(const std::string& text) {
    const int before = ProgressClock::readings;
    Values(text);
    return ProgressClock::readings - before;
  }
  testsupport::TablesHooksSauvees hooks_;
};

TEST_F(ProgressBars, StatusPassesOnlyChangesOfThreePercent) {
  Values("ProgressBar.Open()");
  const EtatProgression& e = GetEtatProgression();
  EXPECT_EQ(e.level, 1);
  EXPECT_EQ(e.owner, static_cast<int32_t>(FourCC("Vors")));
  EXPECT_EQ(e.maximum, 1000);
  EXPECT_STREQ(e.message, "Computing...");
  EXPECT_EQ(Values("return ProgressBar.Status(10)"), (Texts{"0"}));
  EXPECT_EQ(e.value, 10);
  const int readings = Readings("r = ProgressBar.Status(20)");
  EXPECT_EQ(readings, 0);
  EXPECT_EQ(Values("return r"), (Texts{"0"}));
  EXPECT_EQ(e.value, 10);
  EXPECT_EQ(Values("return ProgressBar.Status(50)"), (Texts{"0"}));
  EXPECT_EQ(e.value, 50);
  // Without a maximum every call reaches the indicator.
  EXPECT_EQ(Values("return ProgressBar.Maximum(0)"), (Texts{"0"}));
  EXPECT_EQ(Readings("ProgressBar.Status(1) ProgressBar.Status(1) ProgressBar.Status(2)"), 3);
  Values("ProgressBar.Write('Half way') ProgressBar.Write()");
  EXPECT_STREQ(e.message, "Half way");
  Values("ProgressBar.Close() ProgressBar.Close()");
  EXPECT_EQ(e.level, 0);
  EXPECT_EQ(e.owner, 0);
}

TEST_F(ProgressBars, AnotherOwnersProgressIsLeftAlone) {
  DebutProgression(0, 100, kOwnerBandeProgression);
  EXPECT_EQ(Values("ProgressBar.Open('Mine', 10) local s = ProgressBar.Status(9) ProgressBar.Close() return s"),
            (Texts{"0"}));
  const EtatProgression& e = GetEtatProgression();
  EXPECT_EQ(e.level, 1);
  EXPECT_EQ(e.owner, kOwnerBandeProgression);
  EXPECT_EQ(e.maximum, 100);
  FinProgression(kOwnerBandeProgression);
}

TEST_F(ProgressBars, AStateEndingOpenClosesItsProgress) {
  ScriptState* other = NewScriptState(true, false);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(RunTestScript("ProgressBar.Open('Working', 50)", other).code, 0);
  EXPECT_TRUE(IsProgressionEnCours());
  CloseScriptState(other);
  EXPECT_FALSE(IsProgressionEnCours());
  ExpectError("ProgressBar.Value = 3", "SetValue : Field 'Value' unknown in ProgressBar");
  ExpectError("return ProgressBar.Value", "Method 'Value' is not part of object ProgressBar");
}

}  // namespace
