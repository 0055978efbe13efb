// Before the first test, the score model's change notifications are installed as the
// program installs them at start-up.
#pragma once

#include <gtest/gtest.h>

#include "app/shell/ObservateursShell.h"

namespace testsupport {

class ModelObserversEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InstalleObservateursModele(); }
};

[[maybe_unused]] inline ::testing::Environment* const kModelObserversEnvironment =
    ::testing::AddGlobalTestEnvironment(new ModelObserversEnvironment);

}  // namespace testsupport
