// The bar ruler's popups (items from their string list, checks, greyed items, the passes
// submenu) and its bar spacing dialog.
#include "engine/dialoghelpers/DialoguesRegle.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/drawing/Potards.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// The script gets this as its user pointer: reponse goes in, the other fields bring out what the
// open menu held. coche3 starts false and actif4 true, the opposite of what the first popup must
// show, so a callback that never ran cannot pass.
struct PopupVu {
  int32_t reponse = 0;
  int16_t items = 0;
  bool coche3 = false, actif4 = true;
  std::string passes;  // texts of the submenu's items
};

// Reads the menu during the call, because the submenu no longer exists once the popup has
// returned, then answers with reponse.
int32_t RepondPopupRegle(MenuRef menu, int16_t, int16_t, int16_t, void* user) {
  auto* v = static_cast<PopupVu*>(user);
  v->items = CountMenuItems(menu);
  v->coche3 = IsItemChecked(menu, 3);
  v->actif4 = IsMenuItemEnabled(menu, 4);
  if (MenuRef sous = GetMenuHandle(6)) {
    for (int16_t i = 1; i <= CountMenuItems(sous); ++i) {
      char texte[64];
      GetMenuItemTextUTF8(sous, i, texte, sizeof texte);
      // Texts are appended, so a test that compares passes needs a fresh PopupVu for that popup.
      v->passes += std::string(IsItemChecked(sous, i) ? "*" : "") + texte + "|";
    }
  }
  return v->reponse;
}

class DialoguesRegle : public ::testing::Test {
 protected:
  RessourcesApplication res;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    InitMenus();
  }
  // The scripts point at locals of the test body, so they must not outlive the test.
  void TearDown() override {
    SetPopupScript(nullptr, nullptr);
    SetDialogScript(nullptr, nullptr);
  }
};

TEST_F(DialoguesRegle, ThePopupShowsItsListAndAnswersTheChosenItem) {
  PopupVu vu;
  // The answer packs the menu number in the high 16 bits and the item in the low 16: 305 and 5, of
  // which the caller gets back 5.
  vu.reponse = (305 << 16) | 5;
  SetPopupScript(RepondPopupRegle, &vu);
  // Bit n of the two masks stands for item n + 1: 1u << 2 checks item 3 and 1u << 3 greys item 4.
  const PopupRegle popup{305, 1040, 1u << 2, 1u << 3, 0, -1};
  EXPECT_EQ(PopupRegleMesures(nullptr, Point{10, 10}, &popup), 5);
  EXPECT_EQ(vu.items, 17);
  EXPECT_TRUE(vu.coche3);
  EXPECT_FALSE(vu.actif4);
  EXPECT_TRUE(vu.passes.empty());
  vu.reponse = 0;
  EXPECT_EQ(PopupRegleMesures(nullptr, Point{10, 10}, &popup), 0);

  // A bar played twice: item 1 opens the passes, the current one checked, and the submenu
  // goes with the popup. The range popup has 12 items.
  PopupVu passes;
  SetPopupScript(RepondPopupRegle, &passes);
  // Two passes, the current one counted from 0, so 1 puts the star on "Pass 2".
  const PopupRegle deux{305, 1040, 1u, 0, 2, 1};
  EXPECT_EQ(PopupRegleMesures(nullptr, Point{10, 10}, &deux), 0);
  EXPECT_EQ(passes.passes, "Every pass|Pass 1|*Pass 2|");
  EXPECT_EQ(GetMenuHandle(6), nullptr);
  PopupVu plage;
  SetPopupScript(RepondPopupRegle, &plage);
  const PopupRegle regle{306, 1036, 0, 0, 0, -1};
  PopupRegleMesures(nullptr, Point{10, 10}, &regle);
  EXPECT_EQ(plage.items, 12);
}

struct EtapesEspacement {
  int16_t fin;
  int pas = 0;
};

// The first call turns knob 3 to 1500 and hits item 7; the next one returns fin, which is 2 to
// cancel or 1 to accept.
int16_t ReglesEtFerme(DialogPtr d, void* user) {
  auto* e = static_cast<EtapesEspacement*>(user);
  switch (e->pas++) {
    case 0:
      TournePotard(d, 3, 1500);
      return 7;  // the notes offset no longer applies
    default: return e->fin;
  }
}

// Both runs share v. The cancelled one must leave it alone although its knob was turned, so the
// accepted run starts from 1000 again.
TEST_F(DialoguesRegle, TheSpacingDialogGivesBackItsKnobsAndChecks) {
  ValeursMesureRegle v{1000, 16, 0, {true, true, true}, false, false};
  EtapesEspacement annule{2};
  SetDialogScript(ReglesEtFerme, &annule);
  EXPECT_FALSE(DialogueEspacementMesure(nullptr, &v));
  EXPECT_EQ(v.largeur, 1000);
  EXPECT_TRUE(v.actifs[1]);
  EtapesEspacement ok{1};
  SetDialogScript(ReglesEtFerme, &ok);
  ASSERT_TRUE(DialogueEspacementMesure(nullptr, &v));
  EXPECT_EQ(v.largeur, 1500);
  EXPECT_EQ(v.decalageNotes, 16);
  EXPECT_TRUE(v.actifs[0]);
  // Item 7 cleared the middle check only; the offset itself keeps its value of 16.
  EXPECT_FALSE(v.actifs[1]);
  EXPECT_TRUE(v.actifs[2]);
  EXPECT_FALSE(v.arreteAuto);
}

}  // namespace
