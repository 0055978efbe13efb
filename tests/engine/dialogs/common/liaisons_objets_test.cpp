/*
 * Runs the parameter dialog without a user: each test queues functions in gPas, and the dialog
 * script calls one per modal step and hands its answer back as the item hit. The dialog is opened
 * through the fixture's Lance with a list of parameter numbers and variables, and the tests look
 * at the items' places and states during a step and at the variables afterwards. The script's
 * position, the apply callback's records, the play mode and the saved defaults are globals, so
 * they are set or cleared around the tests that use them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/dialogs/common/LiaisonsObjets.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/ReglagesMarquesUtilisateur.h"
#include "engine/score/ObjetsPortee.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {

// The user's answers to the parameter dialog, one per modal step of the dialog script.
std::vector<std::function<int16_t(DialogPtr)>> gPas;
// Index of the next step and, after the dialog, the number of steps used, which tests check to
// prove that the whole script was played.
size_t gPasFait = 0;
// Past the last step the answer is 2, Cancel, so a dialog that asks for more than the script holds
// still closes instead of looping.
int16_t ScriptParametres(DialogPtr d, void*) {
  if (gPasFait >= gPas.size()) return 2;
  return gPas[gPasFait++](d);
}

int gApplications = 0;
int16_t gVuParApplication = 0;
// Must point at the variable under test before a dialog is opened with Applique, which reads
// through it without a null check.
int16_t* gVariable = nullptr;
void Applique(EvenementRecord*, int32_t, ObjetPortee*) {
  ++gApplications;
  gVuParApplication = *gVariable;
}

// A hidden item is told by its place: hiding moves it far to the right, and half that distance
// separates it from an item shown anywhere in the dialog.
bool Cache(DialogPtr d, int16_t item) {
  Rect r;
  GetItemRect(d, item, &r);
  return r.left >= kItemCache / 2;
}
int16_t Haut(DialogPtr d, int16_t item) {
  Rect r;
  GetItemRect(d, item, &r);
  return r.top;
}

class Parametres : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t a = 10, b = 20, choix = 1;
  uint8_t drapeau = 0;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    gPas.clear();
    gPasFait = 0;
    gApplications = 0;
    SetDialogScript(ScriptParametres, nullptr);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    // The play mode outlives the dialog, so it is put back to 0 for the tests that follow.
    SetModeJoue(0);
  }
  // Takes the pairs by value because it adds the closing {-1, nullptr} entry that ends the list.
  // The kind passed is 3, the one the defaults test counts on; there is no staff.
  bool Lance(std::vector<PotardChamp> paires, const InstrumentRecord* ins = nullptr,
             RappelAppliqueParametres apply = nullptr) {
    paires.push_back({-1, nullptr});
    return DialogueParametres(nullptr, ins, apply, nullptr, 0, nullptr, nullptr, 3, paires.data());
  }
};

TEST_F(Parametres, SizedToItsContent) {
  gPas = {[](DialogPtr d) {
    // Two knobs of 36 and one popup: 22 + 72 + 78 = 172.
    EXPECT_EQ(Haut(d, 2), 172 - 28);
    EXPECT_EQ(Haut(d, 4), 172 - 56);
    EXPECT_EQ(Haut(d, 15), 2 * 36 + 16);
    // Two knobs and one popup use items 5, 6 and 15; the rest of the range from 5 to 19 must be
    // hidden.
    for (int16_t i = 5; i <= 19; ++i) EXPECT_EQ(Cache(d, i), i != 5 && i != 6 && i != 15) << i;
    EXPECT_TRUE(Cache(d, 4));  // no staff and no instrument: nothing to listen to
    EXPECT_EQ(GetShortPotardItem(d, 6), 20);
    return int16_t{2};
  }};
  EXPECT_FALSE(Lance({{201, &a}, {202, &b}, {2003, &choix}}));
  EXPECT_EQ(gPasFait, 1u);
}

TEST_F(Parametres, VariablesChangeOnlyOnConfirm) {
  InstrumentRecord piano{};
  auto tourne = [](DialogPtr d) {
    TournePotard(d, 5, 42);
    return int16_t{5};
  };
  // The knob is turned to 42, the listen button is hit, then Cancel: listening must not commit the
  // value, so a is still 10.
  gPas = {tourne, [](DialogPtr) { return int16_t{4}; }, [](DialogPtr) { return int16_t{2}; }};
  EXPECT_FALSE(Lance({{201, &a}, {1559, &drapeau}}, &piano));
  EXPECT_EQ(a, 10);

  gPasFait = 0;
  // Item 10 is the switch for drapeau: one hit turns it from 0 to 1, and OK then stores it along
  // with the knob's 42.
  gPas = {tourne, [](DialogPtr) { return int16_t{10}; }, [](DialogPtr) { return int16_t{1}; }};
  EXPECT_TRUE(Lance({{201, &a}, {1559, &drapeau}}, &piano));
  EXPECT_EQ(a, 42);
  EXPECT_EQ(drapeau, 1);

  // The apply callback sees the values shown; the variables come back after it.
  gVariable = &b;
  gPasFait = 0;
  gPas = {[](DialogPtr d) {
            TournePotard(d, 5, 33);
            return int16_t{5};
          },
          [](DialogPtr) { return int16_t{2}; }};
  // The dialog is cancelled after one apply: the callback read 33 through gVariable, yet b is 20
  // again on return.
  EXPECT_FALSE(Lance({{202, &b}}, nullptr, Applique));
  EXPECT_EQ(gApplications, 1);
  EXPECT_EQ(gVuParApplication, 33);
  EXPECT_EQ(b, 20);
}

// The play palette's mode rules: playing, pausing or recording keeps the button disabled.
TEST_F(Parametres, ListenWaitsWhileThePlayPaletteIsBusy) {
  InstrumentRecord piano{};
  for (int16_t mode : {int16_t{1}, int16_t{2}, int16_t{0}}) {
    SetModeJoue(mode);
    gPasFait = 0;
    gPas = {[mode](DialogPtr d) {
      EXPECT_FALSE(Cache(d, 4));
      // The button is visible in the three modes because an instrument is given; only mode 0
      // leaves it enabled.
      EXPECT_EQ(IsItemActif(d, 4), mode == 0) << mode;
      return int16_t{2};
    }};
    Lance({{201, &a}}, &piano);
    EXPECT_EQ(gPasFait, 1u);
  }
}

// Defaults, then answer 3 of the alert forgets this kind's saved default, answer 4 every kind's.
TEST_F(Parametres, TheDefaultsAlertForgetsTheSavedDefaults) {
  ObjetPortee o{};
  SetMotParametreMarque(&o, 1, 77);
  // Both kinds are saved again at each pass, since the pass before has erased at least one of
  // them.
  for (int16_t reponse : {int16_t{3}, int16_t{4}}) {
    StockeReglageUtilisateurMarque(&o, 3);
    StockeReglageUtilisateurMarque(&o, 5);
    gPasFait = 0;
    // Item 3 opens the alert, the second step answers it, and the third cancels the parameter
    // dialog, which comes back after the alert.
    gPas = {[](DialogPtr) { return int16_t{3}; }, [reponse](DialogPtr) { return reponse; },
            [](DialogPtr) { return int16_t{2}; }};
    Lance({{201, &a}});
    EXPECT_EQ(gPasFait, 3u);
    for (int16_t kind : {int16_t{3}, int16_t{5}}) {
      ObjetPortee lu{};
      AppliqueReglageUtilisateurMarque(&lu, kind);
      // Kind 3 is lost with either answer, kind 5 only with answer 4; so 77 survives in one case
      // of the four, answer 3 with kind 5.
      const bool oublie = kind == 3 || reponse == 4;
      EXPECT_EQ(GetMotParametreMarque(&lu, 1), oublie ? 0 : 77) << reponse << " " << kind;
    }
  }
  OublieTousReglagesMarques();
}

}  // namespace
