// The embed settings dialog: its switches and the choices they dim, the parameter string it
// shows, SetupPlug.cfg written on OK only, and the embedding values the kit keeps until a web
// export clears them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "formats/audio/KitLecteur.h"
#include "player/GluePlayer.h"
#include "support/DialogScript.h"
#include "support/FilesAndPrograms.h"
#include "support/CouchesHooks.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"

namespace {

class DialogueIntegration : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder config;
  testsupport::TablesHooksSauvees hooks;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    InstalleHooksMoteur();
    InstallShellHooks();
  }
  void TearDown() override { SetDialogScript(nullptr, nullptr); }
  std::string Fichier() const { return config.path + "/Vorlane/SetupPlug.cfg"; }
  static std::string Parametres(DialogPtr d) {
    char t[256] = "";
    GetTexteItem(d, 21, t, sizeof t);
    return t;
  }
};

TEST_F(DialogueIntegration, SwitchesDimTheirChoicesAndOkKeepsTheString) {
  struct Vu {
    std::string debut, titreOff, grand;
    bool nomActif = true, nomSansTitre = true, pageDefaut = true, ratioDefaut = true, pageGrand = false, ratioGrand = false,
         ratioSansPage = true;
  } vu;
  testsupport::ScriptDialogue script;
  script.pas = {
      {5, [&](DialogPtr d) {  // the defaults: Page and Ratio dimmed at height 40
         vu.debut = Parametres(d);
         vu.nomActif = IsItemActif(d, 6);
         vu.pageDefaut = IsItemActif(d, 17);
         vu.ratioDefaut = IsItemActif(d, 18);
       }},
      {4, [&](DialogPtr d) {  // Title off: the name, duration and time dimmed
         vu.titreOff = Parametres(d);
         vu.nomSansTitre = IsItemActif(d, 6);
         SetTexteItem(d, 3, "60");
         SetTexteItem(d, 4, "300");
       }},
      {17, [&](DialogPtr d) {  // 60 x 300: Page and Ratio can be chosen
         vu.grand = Parametres(d);
         vu.pageGrand = IsItemActif(d, 17);
         vu.ratioGrand = IsItemActif(d, 18);
       }},
      {1, [&](DialogPtr d) { vu.ratioSansPage = IsItemActif(d, 18); }},
  };
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  char texte[600] = "";
  int32_t limite = 0;
  ASSERT_TRUE(DialogueSetupPlug(texte, sizeof texte, &limite));
  EXPECT_EQ(vu.debut, "width=500 height=40 next=on");
  EXPECT_TRUE(vu.nomActif);
  EXPECT_FALSE(vu.pageDefaut);
  EXPECT_FALSE(vu.ratioDefaut);
  EXPECT_EQ(vu.titreOff, "width=500 height=40 title=off next=on");
  EXPECT_FALSE(vu.nomSansTitre);
  EXPECT_EQ(vu.grand, "width=60 height=300 title=off next=on");
  EXPECT_TRUE(vu.pageGrand);
  EXPECT_TRUE(vu.ratioGrand);
  EXPECT_FALSE(vu.ratioSansPage);
  EXPECT_STREQ(texte, "width=60 height=300 title=off page=off next=on");
  EXPECT_EQ(limite, 400 * 1024);
  // The choices are read back at the next opening; the kit keeps the values.
  ReglagesIntegration r{};
  ChargeSetupPlug(&r);
  EXPECT_EQ(r.width, 60);
  EXPECT_EQ(r.height, 300);
  EXPECT_EQ(r.title, 0);
  EXPECT_EQ(r.page, 0);
  EXPECT_NE(testsupport::ReadFileText(Fichier()).find("Widht"), std::string::npos);
  EXPECT_STREQ(GetValeursIntegrationKit().parameters, texte);
  EXPECT_EQ(GetValeursIntegrationKit().pageSizeLimit, limite);
  // A web export of the kit clears them, whatever becomes of the export.
  EXPECT_FALSE(ExporteVorWebKit(nullptr, 0, (config.path + "/absent.vor").c_str(), nullptr));
  EXPECT_STREQ(GetValeursIntegrationKit().parameters, "");
  EXPECT_EQ(GetValeursIntegrationKit().pageSizeLimit, 0);
  // The kit document goes while the shell's hooks that made it are in place.
  LibereDocumentKit();
}

TEST_F(DialogueIntegration, CancelWritesNothing) {
  testsupport::ScriptDialogue script;
  script.pas = {{5, nullptr}, {9, nullptr}, {2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  char texte[600] = "unchanged";
  int32_t limite = -1;
  EXPECT_FALSE(DialogueSetupPlug(texte, sizeof texte, &limite));
  EXPECT_STREQ(texte, "unchanged");
  EXPECT_EQ(limite, -1);
  EXPECT_FALSE(std::filesystem::exists(Fichier()));
  EXPECT_STREQ(GetValeursIntegrationKit().parameters, "");
}

}  // namespace
