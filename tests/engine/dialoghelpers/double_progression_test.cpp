// Two-level progress dialog: nesting, the suppressed flag, stopping and the progress
// indicator's lower half.
#include "engine/dialoghelpers/DoubleProgression.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/prefs/Interruption.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"

namespace {

int gEtapes = 0;
int16_t gReponseEtape = 0;
// The step callback takes no argument, so its count and its answer live in globals that SetUp
// resets.
int16_t EtapeComptee() {
  gEtapes++;
  return gReponseEtape;
}

class DoubleProgression : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    gEtapes = 0;
    gReponseEtape = 0;
  }
  // A test that stops at a failed ASSERT can leave the dialog or an indicator open, so both are
  // dropped here; 5 is the owner these tests pass to DebutProgression.
  void TearDown() override {
    ResetDoubleProgression();
    for (int32_t owner : {0, 5}) AnnuleProgression(owner);
  }
  RessourcesApplication res;
};

TEST_F(DoubleProgression, NestedOpensShowOneDialogUntilTheLastClose) {
  OuvreDoubleProgression(1, nullptr, 10);
  DialogPtr d = GetDialogueDoubleProgression();
  ASSERT_NE(d, nullptr);
  const std::string message = GetTexteDoubleProgression(1);
  EXPECT_FALSE(message.empty());
  // On opening, the same message fills both halves: item 2 above and item 5 below.
  EXPECT_EQ(testsupport::DialogItemText(d, 2), message);
  EXPECT_EQ(testsupport::DialogItemText(d, 5), message);
  EXPECT_EQ(GetControlMaxOfItem(d, 4), 10);
  // The level is now 3, and the maximums 99 and 5 are ignored because the dialog already exists.
  OuvreDoubleProgression(2, nullptr, 99);
  OuvreDoubleProgression(0, nullptr, 5);
  EXPECT_EQ(GetDialogueDoubleProgression(), d);
  EXPECT_EQ(GetControlMaxOfItem(d, 4), 10);  // the inner opens change nothing
  EXPECT_EQ(testsupport::DialogItemText(d, 2), message);
  // Three opens need three closes: the first two bring the level to 2 and 1 with the dialog still
  // up, the third removes it.
  for (uint16_t left : {2, 1}) {
    FermeDoubleProgression();
    EXPECT_TRUE(IsDoubleProgressionOuverte());
    EXPECT_EQ(GetNiveauDoubleProgression(), left);
  }
  FermeDoubleProgression();
  EXPECT_FALSE(IsDoubleProgressionOuverte());
  EXPECT_EQ(GetNiveauDoubleProgression(), 0);
  // Closed, every call is a no-op.
  EXPECT_FALSE(AvanceDoubleProgression(3));
  EXPECT_FALSE(AvanceSousProgression(3));
  SetTexteSousProgression("nothing");
  // A close too many leaves the level at 0 rather than wrapping below it.
  FermeDoubleProgression();
  EXPECT_EQ(GetNiveauDoubleProgression(), 0);
}

// While masked, opens still raise the level so that closes stay paired, but there is no dialog,
// the step callback is not called and a pending stop request has no effect.
TEST_F(DoubleProgression, SuppressedOpensOnlyCount) {
  SetProgressionMasquee(true);
  OuvreDoubleProgression(1, EtapeComptee, 10);
  OuvreDoubleProgression(1, EtapeComptee, 10);
  EXPECT_EQ(GetDialogueDoubleProgression(), nullptr);
  EXPECT_EQ(GetNiveauDoubleProgression(), 2);
  SimuleDemandeArret(1);
  EXPECT_FALSE(AvanceDoubleProgression(5));
  EXPECT_FALSE(AvanceSousProgression(5));
  EXPECT_EQ(gEtapes, 0);
  // The ordinary indicator stays hidden too.
  DebutProgression(0, 100, 5);
  AfficheProgression();
  EXPECT_EQ(GetEtatProgression().dialog, nullptr);
  FinProgression(5);
  FermeDoubleProgression();
  FermeDoubleProgression();
  EXPECT_EQ(GetNiveauDoubleProgression(), 0);
}

TEST_F(DoubleProgression, StopIsConfirmedOnlyInTheForeground) {
  // active, answer and clic set up the case; stop is the expected return value and asked the
  // expected confirmation message, 0 when no question was put.
  struct Cas {
    bool active, answer, clic;
    bool stop;
    int16_t asked;
  };
  const Cas cas[] = {
      {true, true, true, true, 675},    // Stop clicked, confirmed
      {true, false, true, false, 675},  // Stop clicked, not confirmed
      {false, true, true, false, 0},    // in the background: not even asked
      {true, true, false, true, 675},   // Escape or a Command key
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.active << c.answer << c.clic);
    OuvreDoubleProgression(0, nullptr, 10);
    DialogPtr d = GetDialogueDoubleProgression();
    ASSERT_NE(d, nullptr);
    SetApplicationActive(c.active);
    SetReponseConfirmation(c.answer);
    // The two ways to ask for a stop: a click on item 1 waiting in the event queue, or a simulated
    // request with no click.
    if (c.clic) PostDialogItemClick(d, 1);
    else SimuleDemandeArret(1);
    EXPECT_EQ(AvanceDoubleProgression(4), c.stop);
    // The bar moves to 4 in every case, including those where the call answers stop.
    EXPECT_EQ(GetValItem(d, 4), 4);
    EXPECT_EQ(GetDernierMessageConfirme(), c.asked);
    FermeDoubleProgression();
    // Withdraws the simulated request and drops a click that was not taken, as either would
    // otherwise carry over into the next case.
    SimuleDemandeArret(-1);
    FlushEvents(everyEvent, 0);
  }
  // The active state is global, and the last row is not what should decide it for later tests.
  SetApplicationActive(true);
}

// A nonzero answer from the step callback stops at once. The pending stop request and the prepared
// "yes" show that no question is asked: the last confirmed message stays 0.
TEST_F(DoubleProgression, StepCallbackStopsWithoutAsking) {
  OuvreDoubleProgression(0, EtapeComptee, 10);
  DialogPtr d = GetDialogueDoubleProgression();
  ASSERT_NE(d, nullptr);
  SetMaxSousProgression(50);
  EXPECT_EQ(GetControlMaxOfItem(d, 6), 50);
  EXPECT_FALSE(AvanceSousProgression(7));
  EXPECT_EQ(GetValItem(d, 6), 7);
  gReponseEtape = 1;
  SetReponseConfirmation(true);
  SimuleDemandeArret(1);
  EXPECT_TRUE(AvanceSousProgression(8));
  // One callback call for each of the two advances.
  EXPECT_EQ(gEtapes, 2);
  EXPECT_EQ(GetDernierMessageConfirme(), 0);
  SimuleDemandeArret(-1);
}

// With the double dialog open, the ordinary indicator uses its items 5 (text) and 6 (bar) instead
// of opening a window. DebutProgression(2, 200, 5) puts text 2 of the list in item 5 and sets the
// maximum of item 6 to 200.
TEST_F(DoubleProgression, OrdinaryProgressWritesIntoTheLowerHalf) {
  OuvreDoubleProgression(1, nullptr, 3);
  DialogPtr d = GetDialogueDoubleProgression();
  ASSERT_NE(d, nullptr);
  DebutProgression(2, 200, 5);
  EXPECT_EQ(testsupport::DialogItemText(d, 5), std::string(GetChaineListe(kListeProgression, 2)));
  EXPECT_EQ(GetControlMaxOfItem(d, 6), 200);
  EXPECT_FALSE(AvanceProgression(120, 5));
  EXPECT_EQ(GetValItem(d, 6), 120);
  AfficheProgression();
  EXPECT_EQ(GetEtatProgression().dialog, nullptr);  // no window of its own
  FinProgression(5);
  // Entry 0 empties the lower text.
  SetTexteSousProgressionListe(0);
  EXPECT_EQ(testsupport::DialogItemText(d, 5), "");
  FermeDoubleProgression();
}

}  // namespace
