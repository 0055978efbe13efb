// The shell's English resources, a user folder and a theme home, for tests that drive the
// preferences dialog through the event queue. HOME, the hook tables, the dialog script, the
// menus and the theme are put back after each test, so that the program's other tests run
// without the shell's.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/prefs/SetupTheme.h"
#include "engine/hooks/RappelsModules.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/DossierUtilisateur.h"
#include "support/HooksSauves.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/ThemeHome.h"
#include "toolkit/resources/IxelResources.h"

namespace testsupport {

class PreferencesShell : public ThemeHome {
 protected:
  void SetUp() override {
    const char* home = std::getenv("HOME");
    ancienHome = home != nullptr ? home : "";
    hooks.Sauve();
    ThemeHome::SetUp();
    ASSERT_GT(res.ref, 0);
    utilisateur.Installe();
    langue = InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    ResetThemeSetup();
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstalleRappelsPreferences(RappelsPreferences{});
    DefaitMenusEtFenetres();
    CloseResFile(langue);
    utilisateur.Retire();
    SetThemeStartup("", nullptr);
    ResetThemeSetup();
    ThemeHome::TearDown();
    setenv("HOME", ancienHome.c_str(), 1);
    hooks.Restaure();
  }

  std::string ancienHome;
  HooksSauves hooks;
  RessourcesApplication res;
  DossierUtilisateur utilisateur;
  int16_t langue = -1;
};

}  // namespace testsupport
