// Before the first test, the score model's change notifications are installed as the
// program installs them at start-up: the engine's, and in the programs of the shell the
// shell's over them.
#pragma once

#include <gtest/gtest.h>

#include "engine/ObservateursMoteur.h"
#ifdef TESSARO_TEST_APP
#include "app/shell/ObservateursShell.h"
#endif

namespace testsupport {

class ModelObserversEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    InstalleObservateursMoteur();
#ifdef TESSARO_TEST_APP
    InstalleObservateursModele();
#endif
  }
};

[[maybe_unused]] inline ::testing::Environment* const kModelObserversEnvironment =
    ::testing::AddGlobalTestEnvironment(new ModelObserversEnvironment);

}  // namespace testsupport
