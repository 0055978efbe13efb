// The copy-mode dialog: boxes from the saved mask, Shift giving every box the clicked one's
// state, OK storing both masks and saving the preferences, Cancel changing nothing.
#include <gtest/gtest.h>

#include <string>

#include "app/prefs/ReglagesGenerauxCfg.h"
#include "app/shell/ModeCopierColler.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/PrefsGenerales.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptPopup.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

constexpr uint32_t kMasqueDefaut = 28927;

class ModeCopie : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::DossierUtilisateur utilisateur;
  void SetUp() override {
    utilisateur.Installe();
    InstalleRappelsReglages();  // the preferences are written to the user's folder
    SetModeCopierColler(1);
    SetModeCopierCollerBak(kMasqueDefaut);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetPopUpMenuScript(nullptr, nullptr);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    InstalleRappelsPreferences(RappelsPreferences{});
    utilisateur.Retire();
  }
  static std::string Cases(DialogPtr d) {
    std::string s;
    for (int16_t i = 3; i <= 17; ++i) s += GetValItem(d, i) > 0 ? '1' : '0';
    return s;
  }
};

TEST_F(ModeCopie, ShiftSetsEveryBoxAndOkStoresBothMasks) {
  std::vector<std::string> vu;
  testsupport::ScriptDialogue s;
  s.pas = {{5, [&](DialogPtr d) {
              vu.push_back(Cases(d));
              UpdatePlatformInputState(shiftKey, Point{0, 0}, 0);
            }},
           {4, [&](DialogPtr d) {
              vu.push_back(Cases(d));
              UpdatePlatformInputState(0, Point{0, 0}, 0);
            }},
           {1, [&](DialogPtr d) { vu.push_back(Cases(d)); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_TRUE(DialogueModeCopierColler());
  // Options 1 to 8 and 13 to 15 from the default mask; Shift on box 5 (option 3, checked)
  // clears all; box 4 alone then.
  EXPECT_EQ(vu, (std::vector<std::string>{"111111110000111", "000000000000000", "010000000000000"}));
  EXPECT_EQ(GetModeCopierColler(), 2u);
  EXPECT_EQ(GetModeCopierCollerBak(), 2u);
  EXPECT_NE(testsupport::ReadFileText(utilisateur.Fichier("GENERAL.CFG")).find("ModeCopierColler 2"), std::string::npos)
      << testsupport::ReadFileText(utilisateur.Fichier("GENERAL.CFG"));
}

TEST_F(ModeCopie, CancelChangesNothing) {
  testsupport::ScriptDialogue s;
  s.pas = {{3, nullptr}, {2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_FALSE(DialogueModeCopierColler());
  EXPECT_EQ(GetModeCopierColler(), 1u);
  EXPECT_EQ(GetModeCopierCollerBak(), kMasqueDefaut);
}

// The pop-up shows the saved mask; a choice toggles its option into both masks, none
// changes nothing.
TEST_F(ModeCopie, ThePopupTogglesTheChosenOption) {
  testsupport::ScriptPopup p;
  p.answer = 2;
  SetPopUpMenuScript(testsupport::RepondPopup, &p);
  EXPECT_TRUE(PopupModeCopierColler());
  ASSERT_EQ(p.items.size(), 15u);
  std::string coches;
  for (const std::string& item : p.items) coches += item.back() == '*' ? '1' : '0';
  EXPECT_EQ(coches, "111111110000111");
  EXPECT_EQ(p.items[0], "Notes+*");
  EXPECT_EQ(GetModeCopierColler(), kMasqueDefaut & ~2u);
  EXPECT_EQ(GetModeCopierCollerBak(), kMasqueDefaut & ~2u);
  EXPECT_NE(testsupport::ReadFileText(utilisateur.Fichier("GENERAL.CFG")).find("ModeCopierCollerBak 28925"), std::string::npos);
  p.answer = 0;
  EXPECT_FALSE(PopupModeCopierColler());
  EXPECT_EQ(GetModeCopierCollerBak(), kMasqueDefaut & ~2u);
}

}  // namespace
