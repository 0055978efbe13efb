// The jukebox's tests that load scores: the program's hooks (the dialogs' questions answered
// as the test sets them, not by the shell's alerts), the installation's folders, and the
// window's list emptied, its folder and the current folder a temporary one.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "jukebox/ListeJukebox.h"
#include "support/CouchesHooks.h"
#include "support/TempFolder.h"

namespace jukeboxtest {

class ProgrammeJukebox : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  testsupport::TablesHooksSauvees hooks;
  void SetUp() override {
    InstalleHooksMoteur();
    InstallShellHooks();
    const TableHooks t = TableServicesDialogues();
    std::memcpy(const_cast<void*>(t.courante), t.defauts, t.taille);
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
    ResetListeJukebox();
    std::snprintf(GetListeJukebox()->folder, sizeof GetListeJukebox()->folder, "%s", dir.path.c_str());
    SetDossierCourantJukebox(dir.path.c_str());
  }
  void TearDown() override {
    SetReponseConfirmeTexte(1);
    SetReponseConfirmation(true);
    ResetListeJukebox();
  }
};

}  // namespace jukeboxtest
