#include <gtest/gtest.h>

#include "app/shell/DialogueObjetLigne.h"

#include <cstring>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/Potards.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/ReglagesFixture.h"
#include "support/ScoreHelpers.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// The popups answer by list: the entry to choose, and the entry each one opened on.
struct Popups {
  std::vector<std::pair<int16_t, int16_t>> reponses;  // list, entry
  std::vector<std::pair<int16_t, int16_t>> ouverts;   // list, current entry
};
int32_t Repond(MenuRef menu, int16_t, int16_t, int16_t item, void* user) {
  Popups* p = static_cast<Popups*>(user);
  const int16_t liste = GetMenuID(menu);
  p->ouverts.push_back({liste, item});
  for (const auto& [l, e] : p->reponses)
    if (l == liste) return (static_cast<int32_t>(liste) << 16) | e;
  return 0;
}

class DialogueLigne : public ReglagesFixture {
 protected:
  RessourcesApplication res;
  PorteeHandle s = nullptr;
  ServicesDialogues services{};
  DialogHooks hooksDialogues{};
  testsupport::ScriptDialogue script;
  Popups popups;
  int16_t n = -1;
  void SetUp() override {
    ReglagesFixture::SetUp();
    MakeScore(4);
    s = Portee(0);
    services = *static_cast<const ServicesDialogues*>(TableServicesDialogues().courante);
    hooksDialogues = GetDialogHooks();
    InstalleServicesDialogues(ServicesDialogues{});
    n = AjouteGraphiquePortee(s);
    ObjetGraphique* o = GetGraphiquePortee(s, n);
    o->resource = kRessourceLigneGraphique;
    o->left = 0;
    o->right = 40320 * 4;
    o->top = -10;
    o->bottom = 10;
    o->colour = 12;
    o->layer = -1;
    std::strcpy(o->tag, "kept");
    SetPopupScript(Repond, &popups);
  }
  void TearDown() override {
    SetPopupScript(nullptr, nullptr);
    SetDialogScript(nullptr, nullptr);
    InstalleServicesDialogues(services);
    InstallDialogHooks(hooksDialogues);
    ReglagesFixture::TearDown();
  }
  bool Lance() {
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    return DialogueObjetLigne(score, s, n);
  }
  ObjetGraphique& Objet() { return *GetGraphiquePortee(s, n); }
};

// A line made without a thickness opens with thickness 1 and shapes of size 8; the level
// popup opens on entry 1 for the level behind the staff lines.
TEST_F(DialogueLigne, ALineWithoutThicknessOpensAtOneWithShapesOfEight) {
  int16_t epaisseur = 0;
  script.pas = {{11, [&](DialogPtr d) { epaisseur = GetShortPotardItem(d, 5); }}, {1, nullptr}};
  ASSERT_TRUE(Lance());
  EXPECT_EQ(epaisseur, 1);
  EXPECT_EQ(Objet().lineWidth, 1);
  EXPECT_EQ(Objet().bracketSize, 8);
  ASSERT_EQ(popups.ouverts.size(), 1u);
  EXPECT_EQ(popups.ouverts[0], (std::pair<int16_t, int16_t>{1169, 1}));
  EXPECT_EQ(Objet().layer, -1);
  EXPECT_STREQ(Objet().tag, "kept");
}

// Every item changed then Cancel: the object is as it was, byte for byte; the same with OK
// writes each choice back.
TEST_F(DialogueLigne, CancelAfterEveryChangeLeavesTheLineAndOkWritesEachChoice) {
  Objet().lineWidth = 3;
  Objet().bracketSize = 5;
  const ObjetGraphique avant = Objet();
  popups.reponses = {{1094, 4}, {1095, 5}, {1169, 3}};
  auto etapes = [&](int16_t fin) {
    return std::vector<testsupport::PasDialogue>{{4, nullptr},
                                                 {6, nullptr},
                                                 {7, nullptr},
                                                 {5, [](DialogPtr d) { TournePotard(d, 5, 9); }},
                                                 {10, nullptr},
                                                 {11, nullptr},
                                                 {fin, nullptr}};
  };
  script.pas = etapes(2);
  EXPECT_FALSE(Lance());
  EXPECT_EQ(std::memcmp(&Objet(), &avant, sizeof avant), 0);
  EXPECT_EQ(popups.ouverts.size(), 4u);

  script = {};
  script.pas = etapes(1);
  popups.ouverts.clear();
  ASSERT_TRUE(Lance());
  // The popups opened on the line's own entries.
  EXPECT_EQ(popups.ouverts, (std::vector<std::pair<int16_t, int16_t>>{{1094, 1}, {1095, 1}, {1095, 1}, {1169, 1}}));
  EXPECT_EQ(Objet().lineKind, 3);  // wavy
  EXPECT_EQ(Objet().beginKind, 4);
  EXPECT_EQ(Objet().endKind, 4);   // arrows at both ends
  EXPECT_EQ(Objet().lineWidth, 9);
  EXPECT_EQ(Objet().bracketSize, 5);
  EXPECT_EQ(Objet().eraseBackground, 1);
  EXPECT_EQ(Objet().layer, 1);
  EXPECT_EQ(Objet().colour, 12);
  EXPECT_EQ(Objet().left, avant.left);
  EXPECT_STREQ(Objet().tag, "kept");
}

TEST_F(DialogueLigne, AnIndexOutsideTheListOpensNothing) {
  script.pas = {{1, nullptr}};
  EXPECT_FALSE(DialogueObjetLigne(score, s, 5));
  EXPECT_EQ(script.pos, 0u);
  // The engine's entry reaches the shell's dialog once it is installed.
  InstalleDialogueObjetLigne();
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_TRUE(DialogueForme(score, s, n));
}

}  // namespace
