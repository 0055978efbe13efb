// The shell's drawing services that a staff drawn outside the program needs (symbols, beams,
// link ends, staff kinds, the model's notifications), with hidden documents without windows.
#pragma once

#include "engine/CablageMoteur.h"
#include "app/shell/ObservateursShell.h"
#include "app/shell/Shell.h"
#include "engine/hooks/ServicesDocuments.h"

namespace testsupport {

inline void InstalleDessinShell() {
  InstalleHooksMoteur();
  InstallShellHooks();
  CableLigatures();
  CableDessinPortee();
  CableTypesPortee();
  InstalleObservateursModele();
  ResetServicesDocuments();
}

}  // namespace testsupport
