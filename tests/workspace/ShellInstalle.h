// The shell's parts installed as the program installs them, on the application's resources.
#pragma once

#include <gtest/gtest.h>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "support/ScoreHelpers.h"

namespace workspacetest {

class ShellInstalle : public ::testing::Test {
 protected:
  RessourcesApplication res;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    InstalleHooksMoteur();
    InstallShellHooks();
  }
};

}  // namespace workspacetest
