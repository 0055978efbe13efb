#include "app/shell/Sortie.h"

#include "app/shell/Shell.h"
#include "engine/files/FichiersApplication.h"
#include "engine/files/FichiersTemporaires.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/Playback.h"
#include "toolkit/windows/IxelWindows.h"

// Least form: no markers are written or looked at, no reset is offered.
void GardeDemarrage() {}

// Least form: no markers are written or looked at, no reset is offered.
void FinDemarrage() {}

// Least form: no usage-time file is read or written.
void LitInfoGeneralesApplication() {}

// Least form: the temporary files and the folder paths (chemins.cfg) are kept; the usage times,
//   the print settings, the recent files and the palette positions are not saved.
void ExitApplication() {
  LibereFichiersTemporaires();
  if (!IsKioskModeOn()) EcritCheminsCfg();
  EcritJournal("ExitApplication");
}

// Least form: every window is disposed of from the front, without a save question (no special
//   windows, no script windows exist yet).
bool FermeToutesFenetres() {
  StoppeLecture(1, 0);
  for (int n = 0; n < 10000; ++n) {
    WindowPtr w = FrontWindow();
    if (w == nullptr) break;
    DisposeWindow(w);
  }
  return true;
}
