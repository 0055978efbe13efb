/*
 * Brings the application up in a fixed order: help option, module states, hooks and identity,
 * command-line options, single-instance check, then the timer and DemarreApplication, whose result
 * becomes the exit code.
 */
#include <clocale>
#include <cstdio>

#include "app/shell/ApplicationIdentity.h"
#include "app/shell/Demarrage.h"
#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/events/IxelSingleInstance.h"
#include "toolkit/files/IxelFiles.h"

int main(int argc, char** argv) {
  if (AfficheAideOptions(argc, argv)) return 0;
  // Some modules set their initial values only in their resets.
  DemarreEtatsModules();
  InstalleHooksMoteur();
  InstallShellHooks();
  SetNumericLocale();
  InitIdentiteApplication();
  InstallApplicationIdentity(reinterpret_cast<const void*>(&DemarreApplication));
  // argc is passed by address, so these calls can take their options out before
  // StartSingleInstance receives the arguments.
  PrendOptionEntreeMidi(&argc, argv);
  PrendOptionSortieMidi(&argc, argv);
  PrendOptionSortieFichier(&argc, argv);
  PrendOptionQuintle(&argc, argv);
  char path[kIxelPathBufferSize];
  StartSingleInstance(argc, argv, path);
  if (path[0] == 0) return 0;  // the running instance opens the paths
  KeepApplicationPath(path);
  StartTimer1000();
  return DemarreApplication(argc, argv);
}
