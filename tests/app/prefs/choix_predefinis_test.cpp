// The effect preset library's chooser: the names its filter lists, and dialog 10003 on the
// installed presets.
#include "app/prefs/ChoixPredefinis.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Paths.h"
#include "engine/playback/Playback.h"
#include "engine/score/Score.h"
#include "online/navigateur/NavigateurFichiers.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

class ChoixPredefinis : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder dir;
  testsupport::ScriptDialogue script;
  void SetUp() override { ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0); }
  void TearDown() override { SetDialogScript(nullptr, nullptr); }
  std::string Preset(const std::string& nom, const char* titre) {
    ObjetFX fx{};
    std::snprintf(fx.Title, sizeof fx.Title, "%s", titre);
    const std::string chemin = dir.path + "/" + nom;
    EXPECT_TRUE(EcritFichierPresetFx(chemin.c_str(), &fx));
    return chemin;
  }
  // The title the filter gives, "-" when the file is not listed.
  static std::string Titre(const std::string& chemin) {
    EntreeNavigateur e{};
    char titre[256] = "?";
    return FiltreEffetPredefini(chemin.c_str(), &e, titre) ? titre : "-";
  }
};

TEST_F(ChoixPredefinis, PresetsAreListedByTheirNamesElseByTheirFileNames) {
  EXPECT_EQ(Titre(Preset("hall.fx", "Warm hall")), "Warm hall");
  EXPECT_EQ(Titre(Preset("Sans nom.FX", "")), "Sans nom");
  EXPECT_EQ(Titre(Preset("notes.txt", "Notes")), "-");
  EXPECT_EQ(Titre(dir.path + "/absent.fx"), "-");
  EXPECT_EQ(Titre(".fx"), "-");
}

// Dialog 10003 over the installation's presets: OK gives the selected preset's path, which reads
// back; Cancel gives nothing; the arrangement is kept in the settings folder either way.
TEST_F(ChoixPredefinis, TheChooserGivesTheSelectedPresetsPath) {
  int16_t actif = -1;
  script.pas = {{1, [&](DialogPtr d) {
                   int16_t kind = 0;
                   Handle h = nullptr;
                   Rect r{};
                   GetDialogItem(d, 1, &kind, &h, &r);
                   actif = (kind & 128) == 0 ? 1 : 0;
                 }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  char chemin[1024] = "x";
  ASSERT_TRUE(ChoisitEffetPredefini(chemin, sizeof chemin));
  EXPECT_EQ(actif, 1) << "a preset is selected at the start: OK is active";
  const size_t n = std::strlen(chemin);
  ASSERT_GT(n, 3u);
  EXPECT_STREQ(chemin + n - 3, ".fx");
  ObjetFX fx{};
  EXPECT_TRUE(LitPresetFx(chemin, &fx));
  EXPECT_NE(fx.Title[0], 0);

  script = testsupport::ScriptDialogue{};
  script.pas = {{2, nullptr}};
  std::strcpy(chemin, "x");
  EXPECT_FALSE(ChoisitEffetPredefini(chemin, sizeof chemin));
  EXPECT_STREQ(chemin, "");

  PushPath("test");
  ASSERT_EQ(VaDossierPreferences(), noErr);
  char dossier[1024] = "";
  ASSERT_NE(GetCurrentFolderPath(dossier), 0);
  PopPath("test");
  struct stat st{};
  EXPECT_EQ(stat((std::string(dossier) + "/PredefFx.cfg").c_str(), &st), 0) << dossier;
}

TEST_F(ChoixPredefinis, TheEffectEditorsLibraryButtonReachesTheChooser) {
  const DialogHooks avant = GetDialogHooks();
  InstalleChoixPredefinis();
  EXPECT_EQ(GetDialogHooks().choisitEffetPredefini, &ChoisitEffetPredefini);
  InstallDialogHooks(avant);
}

}  // namespace
