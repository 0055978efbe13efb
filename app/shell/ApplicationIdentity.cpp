#include "app/shell/ApplicationIdentity.h"

#include "toolkit/core/IxelIdentity.h"

namespace {
ApplicationIdentity gIdentity = {"Vorlane Application", "Vorlane Application", "", 1, 1, 1};
}  // namespace

ApplicationIdentity* GetApplicationIdentity() { return &gIdentity; }

void InstallApplicationIdentity(const void* startRoutine) {
  PlatformIdentity identity;
  identity.applicationName = gIdentity.name;
  identity.version = gIdentity.version;
  identity.singleInstance = gIdentity.singleInstance;
  identity.startRoutine = startRoutine;
  SetPlatformIdentity(identity);
}
