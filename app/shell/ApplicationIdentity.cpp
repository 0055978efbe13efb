#include "app/shell/ApplicationIdentity.h"

#include "toolkit/core/IxelIdentity.h"

namespace {
ApplicationIdentity gIdentity = {"Vorlane Application", "Vorlane Application", "", 1, 1, 1};
}  // namespace

// Least form: the record with its defaults (name and title "Vorlane Application", no version, the
//   three options on); nothing sets it from the product, and `main` installs no crash handler (the
//   shell's `EmergencySave` is missing).
ApplicationIdentity* GetApplicationIdentity() { return &gIdentity; }

// Least form: the record with its defaults (name and title "Vorlane Application", no version, the
//   three options on); nothing sets it from the product, and `main` installs no crash handler (the
//   shell's `EmergencySave` is missing).
void InstallApplicationIdentity(const void* startRoutine) {
  PlatformIdentity identity;
  identity.applicationName = gIdentity.name;
  identity.version = gIdentity.version;
  identity.singleInstance = gIdentity.singleInstance;
  identity.startRoutine = startRoutine;
  SetPlatformIdentity(identity);
}
