// Clicks on the page view's elements and staff names: title rotations set from the menu, the
// header editor on a double click only, the staff-name menu and the label block it acts on.
#include "engine/tools/page/ClicsElementsPage.h"

#include <gtest/gtest.h>

#include "engine/score/ChampsFichier.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/GroupSignsFixture.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class ClicsElementsPage : public testsupport::GroupSignsFixture {
 protected:
  RessourcesApplication res;
  testsupport::ScriptDialogue script;
  void SetUp() override {
    GroupSignsFixture::SetUp();
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetReponsesPopup(nullptr, 0);
    SetExtraClicks(0);
    IxelDisposeHandle(doc.fichier.pageSetups);
    doc.fichier.pageSetups = nullptr;
    GroupSignsFixture::TearDown();
  }
  // An item of the kind over the frame on the page of the system.
  void AjouteItem(uint32_t kind, Rect frame) {
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = kind;
    it.frame = frame;
    ASSERT_GE(AjouteItemPage(score, 0, &it, 0, false), 0);
    GetItemPage(score, 0, NbItemsPage(score, 0) - 1)->displayFrame = frame;
  }
  static void Reponses(std::initializer_list<int16_t> r) {
    SetReponsesPopup(r.begin(), static_cast<int32_t>(r.size()));
  }
};

TEST_F(ClicsElementsPage, TitleRotationsAreSetNotAddedAndASingleClickIsLeftToOthers) {
  ASSERT_NE(SystemeSeul(Rect{300, 52, 500, 600}, {{0, Rect{300, 52, 360, 600}}}), nullptr);
  AjouteItem(ItemCompositeur, Rect{20, 100, 60, 500});
  const int32_t surTitre = P(300, 40);
  struct Cas {
    int16_t choix;
    bool traite;
    int16_t rotation;
  } cas[] = {{4, true, 90}, {4, true, 90}, {6, true, -90}, {3, true, 0}, {0, false, 0}, {-1, false, 0}, {7, true, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.choix);
    Reponses({c.choix});
    EXPECT_EQ(ClicElementPage(&doc, surTitre), c.traite);
    EXPECT_EQ(doc.fichier.titles[1].layout[4], c.rotation);
  }
  EXPECT_FALSE(ClicElementPage(&doc, P(300, 99)));  // outside every item
}

TEST_F(ClicsElementsPage, APageHeaderOpensItsEditorOnADoubleClickOnly) {
  ASSERT_NE(SystemeSeul(Rect{300, 52, 500, 600}, {{0, Rect{300, 52, 360, 600}}}), nullptr);
  AjouteItem(ItemBandeHaut, Rect{0, 52, 30, 600});
  int ouvert = 0;
  script.pas = {{2, [&](DialogPtr) { ++ouvert; }}};
  EXPECT_FALSE(ClicElementPage(&doc, P(300, 10)));
  EXPECT_EQ(ouvert, 0);
  SetExtraClicks(1);
  EXPECT_TRUE(ClicElementPage(&doc, P(300, 10)));
  EXPECT_EQ(ouvert, 1);
}

TEST_F(ClicsElementsPage, TheStaffNameMenuActsOnTheShownLabelBlock) {
  // A later system (the layout is laid out again after each menu choice).
  auto systeme = [&] {
    ItemMiseEnPage* s = SystemeSeul(Rect{0, 52, 300, 600}, {{0, Rect{0, 52, 100, 600}}, {2, Rect{100, 52, 200, 600}}});
    ASSERT_NE(s, nullptr);
    s->firstSystem = 0;
    GetLigneItem(s, 1)->nameArea = Rect{130, 10, 150, 50};
  };
  PorteeHandle staff = (*score)->staves[2];
  const int32_t surNom = P(20, 140);
  systeme();
  Reponses({-1});
  EXPECT_TRUE(ClicNomPortee(&doc, surNom));  // dismissed: handled, nothing changed
  EXPECT_EQ((*staff)->fichier.TitleRotation, 0);
  (*staff)->shortName[0] = 0;
  systeme();
  Reponses({4});
  EXPECT_TRUE(ClicNomPortee(&doc, surNom));  // no short name: the full name's block, on any system
  EXPECT_EQ((*staff)->fichier.TitleRotation, 90);
  std::snprintf((*staff)->shortName, sizeof (*staff)->shortName, "Vc.");
  systeme();
  Reponses({5});
  EXPECT_TRUE(ClicNomPortee(&doc, surNom));
  EXPECT_EQ((*staff)->fichier.ShortTitleRotation, 180);
  EXPECT_EQ((*staff)->fichier.TitleRotation, 90);
  systeme();
  EXPECT_FALSE(ClicNomPortee(&doc, P(60, 140)));
}

}  // namespace
