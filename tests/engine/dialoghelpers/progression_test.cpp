// Progress indicator: delayed showing, the scale, owners, nesting and the Stop button.
#include <gtest/gtest.h>

#include <string>

#include "engine/hooks/RappelsModules.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Progression.h"
#include "support/TestEnvironment.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// The clock that the indicator reads, in ticks. Tests move it by hand, so delays pass without
// waiting.
uint32_t gNow = 1000;
// The number of the last question asked; 0 means none was.
int gAsked = 0;
bool gAnswer = false;

// Opens the resource file and replaces the clock and the Stop question with the globals above.
class Progression : public ::testing::Test {
 protected:
  void SetUp() override {
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(ref, 0);
    RappelsProgression r{};
    r.maintenant = [] { return gNow; };
    r.confirmeMessage = [](int16_t message) {
      gAsked = message;
      return gAnswer;
    };
    InstalleRappelsProgression(r);
    gNow = 1000;
    gAsked = 0;
  }
  void TearDown() override {
    // Closes whatever a failed test left open. Owner 0 is in the list because ending an inner
    // level sets the owner to 0 while the dialog stays up.
    for (int32_t owner : {0, 5, 7, 2000}) AnnuleProgression(owner);
    InstalleRappelsProgression(RappelsProgression{});
    CloseResFile(ref);
  }
  // Steps every 12 ticks until the dialog is shown.
  void StepUntilShown(int32_t value, int32_t owner) {
    // The ten steps cover 120 ticks, twice the showing delay, so a dialog that never appears ends
    // in a failure and not in an endless loop.
    for (int i = 0; i < 10 && GetEtatProgression().dialog == nullptr; i++) {
      gNow += 12;
      AvanceProgression(value, owner);
    }
    ASSERT_NE(GetEtatProgression().dialog, nullptr);
  }
  int16_t ref = 0;
};

TEST_F(Progression, ScaleAndBarAfterTheDelay) {
  DebutProgression(0, 100000, 5);
  // The bar goes up to 32000, so larger maximums are scaled: 100000 / 32000 is 3.125, and the
  // value 50000 lands at 16000.
  EXPECT_FLOAT_EQ(GetEtatProgression().scale, 3.125f);
  EXPECT_FALSE(AvanceProgression(50000, 5));
  EXPECT_EQ(GetEtatProgression().dialog, nullptr);  // before 60 ticks
  gNow += 61;
  AvanceProgression(50000, 5);
  ASSERT_NE(GetEtatProgression().dialog, nullptr);
  ASSERT_NE(GetEtatProgression().barre, nullptr);
  EXPECT_EQ(GetEtatProgression().dialog->window.transitionsOff, 1);  // closes without its effect
  EXPECT_EQ(GetControlValue(GetEtatProgression().barre), 16000);
  EXPECT_EQ(GetControl32BitMaximum(GetEtatProgression().barre), 32000);
  // Values past the maximum stop at it.
  gNow += 12;
  AvanceProgression(200000, 5);
  EXPECT_EQ(GetEtatProgression().value, 100000);
  FinProgression(5);
  EXPECT_EQ(GetEtatProgression().dialog, nullptr);
  EXPECT_FALSE(IsProgressionEnCours());
}

TEST_F(Progression, ShortOperationNeverShows) {
  DebutProgression(1, 10, 5);
  EXPECT_STREQ(GetEtatProgression().message, "Reading the file...");
  // The times count from the start, not from the previous step: the last is 59 ticks, just short
  // of the delay.
  for (uint32_t t : {10u, 30u, 59u}) {
    gNow = 1000 + t;
    AvanceProgression(static_cast<int32_t>(t / 10), 5);
  }
  EXPECT_EQ(GetEtatProgression().dialog, nullptr);
  FinProgression(5);
  EXPECT_EQ(GetEtatProgression().dialog, nullptr);
  EXPECT_EQ(GetEtatProgression().owner, 0);
}

TEST_F(Progression, AnotherOwnerIsIgnored) {
  DebutProgression(0, 100, 5);
  SetTexteProgression("mine", 5);
  AvanceProgression(40, 5);
  DebutProgression(0, 7000, 7);
  // Long enough for the dialog to appear, so its absence below shows that a step from owner 7 does
  // not trigger it.
  gNow += 100;
  EXPECT_FALSE(AvanceProgression(90, 7));
  SetTexteProgression("other", 7);
  FinProgression(7);
  const EtatProgression& e = GetEtatProgression();
  EXPECT_EQ(e.owner, 5);
  EXPECT_EQ(e.level, 1);
  EXPECT_EQ(e.maximum, 100);
  EXPECT_EQ(e.value, 40);
  EXPECT_STREQ(e.message, "mine");
  EXPECT_EQ(e.dialog, nullptr);
}

TEST_F(Progression, NestedLevelsCloseWithTheLast) {
  DebutProgression(0, 100, 5);
  StepUntilShown(10, 5);
  DebutProgression(0, 50, 5);
  EXPECT_EQ(GetEtatProgression().level, 2);
  // A maximum below 32000 is used as it is, without scaling.
  EXPECT_EQ(GetControl32BitMaximum(GetEtatProgression().barre), 50);
  FinProgression(5);
  EXPECT_NE(GetEtatProgression().dialog, nullptr);
  // Ending the inner level already clears the owner, yet the dialog stays until the second call
  // brings the level down.
  EXPECT_EQ(GetEtatProgression().owner, 0);
  FinProgression(5);
  EXPECT_EQ(GetEtatProgression().dialog, nullptr);
}

TEST_F(Progression, MessageCutToTheItemWidth) {
  DebutProgression(0, 100, 5);
  StepUntilShown(10, 5);
  DialogPtr d = GetEtatProgression().dialog;
  char shown[256] = "";
  SetTexteProgression("Short", 5);
  GetTexteItemUTF8(d, 3, shown);
  EXPECT_STREQ(shown, "Short");
  // Too wide: whole characters off the end, then "...".
  const std::string wide = std::string(200, 'w') + "\xC3\xA9";
  SetTexteProgression(wide.c_str(), 5);
  // The full message is kept; only the text placed in the item is shortened.
  EXPECT_EQ(GetEtatProgression().message, wide);
  GetTexteItemUTF8(d, 3, shown);
  const std::string cut = shown;
  ASSERT_GE(cut.size(), 4u);
  EXPECT_LT(cut.size(), wide.size());
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  // Everything before the dots is whole letters, with no stray byte of the accented one.
  EXPECT_EQ(cut.find_first_not_of('w'), cut.size() - 3);
  FinProgression(5);
}

TEST_F(Progression, MovingBandWithMaximumZero) {
  DebutProgression(0, 0, kOwnerBandeProgression);
  // Shows the dialog at once, without waiting for the delay.
  AfficheProgression();
  ASSERT_NE(GetEtatProgression().dialog, nullptr);
  for (int32_t v : {0, 5, -3}) {
    gNow += 12;
    AvanceProgression(v, kOwnerBandeProgression);
  }
  // Starts a second level for the same owner, which is why two ending calls follow.
  DebutProgression(0, 100, kOwnerBandeProgression);
  for (int32_t v : {0, 25, 50, 75, 100}) DessineProgression(v, kOwnerBandeProgression);
  FinProgression(kOwnerBandeProgression);
  FinProgression(kOwnerBandeProgression);
  EXPECT_FALSE(IsProgressionEnCours());
}

TEST_F(Progression, StopAsksAndFollowsTheAnswer) {
  for (bool answer : {true, false}) {
    gAnswer = answer;
    gAsked = 0;
    DebutProgression(0, 1000, 5);
    StepUntilShown(1, 5);
    bool stop = false;
    // Every sixth drawn step looks at the user's input.
    PostDialogItemClick(GetEtatProgression().dialog, 1);
    // Six steps are enough to meet one input check wherever the count stood after StepUntilShown.
    // A refused stop lets the loop run to its end.
    for (int i = 0; i < 6 && !stop; i++) {
      gNow += 12;
      stop = AvanceProgression(2 + i, 5);
    }
    EXPECT_EQ(gAsked, 675);
    EXPECT_EQ(stop, answer);
    FinProgression(5);
  }
}

}  // namespace
