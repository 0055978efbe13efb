// Character-set editor: starting a set, the font for every character, dragging, cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/dialogs/drawing/EditeurJeu.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/JeuxCaracteres.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/TestEnvironment.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// Prepared answers and recorded calls for one test. The hooks are lambdas without captures, so
// they reach this through gEtat.
struct Etat {
  const char* name = nullptr;     // the name typed, null: cancelled
  std::vector<int16_t> items;
  // Index of the next item to hand out, which is also the step number that inspect receives.
  size_t next = 0;
  int confirms = 0;
  bool agree = true;
  std::string warned;
  int16_t warnedStr = 0;
  std::vector<std::string> checks;  // failures seen inside the dialog
  // Called before each item is handed out, so step 0 sees the editor before any click and step 1
  // sees the effect of the first item.
  bool (*inspect)(Etat& e, size_t step) = nullptr;
};
Etat* gEtat = nullptr;

// Plays the user: hands out the listed items one by one, then 2 for as long as it is asked, so a
// dialog that wants more input than the test lists is still cancelled.
int16_t Script(DialogPtr, void*) {
  // Failures are collected here and asserted by the test once the dialog has returned.
  if (gEtat->inspect != nullptr && !gEtat->inspect(*gEtat, gEtat->next)) gEtat->checks.push_back("step " + std::to_string(gEtat->next));
  return gEtat->next < gEtat->items.size() ? gEtat->items[gEtat->next++] : 2;
}

class EditeurJeu : public ::testing::Test {
 protected:
  void SetUp() override {
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(ref, 0);
    // Has to be set before the script or a hook runs, since they use it without a null check.
    gEtat = &etat;
    RappelsEditeurJeu r{};
    r.askText = [](int16_t prompt, char* buffer, int32_t max) {
      EXPECT_EQ(prompt, 485);
      EXPECT_EQ(max, 28);
      if (gEtat->name == nullptr) return false;
      std::snprintf(buffer, 64, "%s", gEtat->name);
      return true;
    };
    r.avertissement = [](const char* text) { gEtat->warned = text; };
    r.avertissementStr = [](int16_t n) { gEtat->warnedStr = n; };
    r.confirmeTexte = [](const char*) {
      gEtat->confirms++;
      return gEtat->agree;
    };
    r.choisitPolice = [](DialogPtr, char* out, int32_t size) -> int16_t {
      std::snprintf(out, static_cast<size_t>(size), "Serif");
      return 1;
    };
    InstalleRappelsEditeurJeu(r);
    SetDialogScript(Script, nullptr);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    // The hooks reach into etat, which dies with the fixture, so they are taken out here.
    InstalleRappelsEditeurJeu(RappelsEditeurJeu{});
    CloseResFile(ref);
  }
  int16_t ref = 0;
  Etat etat;
};

TEST_F(EditeurJeu, NewNameCancelledOrTaken) {
  const int16_t before = NbJeux();
  char name[32] = "Not loaded";
  // No set has this name, so the editor asks for one; etat.name is still null, which counts as
  // cancelling.
  EXPECT_FALSE(EditeJeu(name));
  EXPECT_EQ(NbJeux(), before);
  EXPECT_EQ(GetJeuEdite(), nullptr);
  AjouteJeu("Taken name");
  // Differs from the stored name only in case and must still count as taken.
  etat.name = "TAKEN NAME";
  EXPECT_FALSE(EditeJeu(name));
  EXPECT_EQ(etat.warned, "Sorry, this name is already used.");
  EXPECT_STREQ(name, "Not loaded");
}

// Step 0 expects a new, unmodified set; every later step expects the font spread over the set and
// the new mark cleared.
bool FontEverywhere(Etat&, size_t step) {
  const JeuCaracteres* j = GetJeuEdite();
  if (j == nullptr) return false;
  if (step == 0) return j->nouveau == 1 && !j->modifie;
  // After the first font choice: every editable code has it but the 37 that keep the music font.
  for (uint8_t code : CaracteresEditables) {
    bool keeps = std::memchr(CaracteresSansPoliceCommune, code, kNbCaracteresSansPoliceCommune) != nullptr;
    if (std::strcmp(j->entrees[code].fnt, keeps ? "" : "Serif") != 0) return false;
  }
  return j->nouveau == 0 && j->modifie == 1;
}

TEST_F(EditeurJeu, FirstFontOfANewSetGoesToAllCharacters) {
  etat.name = "Fresh set";
  // Two font choices, then cancel. The first one clears the new mark, so the second must not ask
  // for confirmation again.
  etat.items = {7, 7, 2};
  etat.inspect = FontEverywhere;
  char name[32] = "Fresh set";
  EXPECT_FALSE(EditeJeu(name));
  // The streamed part is evaluated only on failure, so checks[0] is not read from an empty vector.
  EXPECT_TRUE(etat.checks.empty()) << etat.checks[0];
  EXPECT_EQ(etat.confirms, 1);  // asked once for the set
  EXPECT_LT(ChercheJeu("Fresh set"), 0);  // cancelled: not stored
}

bool Dragged(Etat&, size_t step) {
  const JeuCaracteres* j = GetJeuEdite();
  if (j == nullptr) return false;
  const CaractereJeu& e = j->entrees[CaracteresEditables[0]];
  if (step == 0) {
    // Points are vertical first: from (50, 100) to (53, 110) the mouse goes 3 down and 10 right,
    // hence dY 3 and dX 10 at the next step.
    const Point track[] = {{50, 100}, {52, 105}, {53, 110}};
    SetSuiviSouris(track, 3);
    return e.dX == 0;
  }
  return e.dX == 10 && e.dY == 3 && j->modifie == 1;
}

TEST_F(EditeurJeu, DragMovesTheGlyphAndCancelKeepsTheSet) {
  int16_t index = AjouteJeu("Drag me");
  ASSERT_GE(index, 0);
  // Makes the dragged glyph the one that Dragged looks at.
  GetJeu(index)->caractereCourant = CaracteresEditables[0];
  etat.items = {6, 2};
  etat.inspect = Dragged;
  char name[32] = "Drag me";
  EXPECT_FALSE(EditeJeu(name));
  EXPECT_TRUE(etat.checks.empty()) << etat.checks[0];
  index = ChercheJeu("Drag me");
  // The offset of 10 seen inside the dialog must not reach the stored set after the cancel.
  EXPECT_EQ(GetJeu(index)->entrees[CaracteresEditables[0]].dX, 0);
  EXPECT_EQ(GetJeu(index)->modifie, 0);
}

TEST_F(EditeurJeu, SystemSetCannotBeChanged) {
  int16_t index = AjouteJeu("Built in");
  // A set marked this way brings warning 475 and then the question for a new name.
  GetJeu(index)->systeme = 1;
  char name[32] = "Built in";
  EXPECT_FALSE(EditeJeu(name));  // the new name is cancelled
  EXPECT_EQ(etat.warnedStr, 475);
}

TEST(EditeurJeuDessin, CharacterRowsStandOnButtonBackgrounds) {
  testsupport::CurrentDrawingPort port(200, 100);
  const Rect cell{0, 0, 40, 120};
  for (bool selected : {false, true}) {
    IxelDrawLogClear();
    DessineFondBouton(&cell, selected);
    const std::string fond = IxelDrawLogText();
    // An empty background would make the prefix test below pass for any row.
    ASSERT_FALSE(fond.empty());
    IxelDrawLogClear();
    DessineLigneCaractere(&cell, 0, selected);
    // rfind from position 0 can match only at the very start, so this is a prefix test: the row's
    // log must begin with the whole background.
    EXPECT_EQ(std::string(IxelDrawLogText()).rfind(fond, 0), 0u) << selected;  // drawn first
  }
}

}  // namespace
