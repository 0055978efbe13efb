#include "app/shell/Sortie.h"

#include "app/prefs/Reglages.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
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

// Least form: the temporary files, the print settings (as read) and the folder paths
//   (chemins.cfg) are kept; the usage times, the recent files and the palette positions are
//   not saved.
void ExitApplication() {
  LibereFichiersTemporaires();
  if (!IsKioskModeOn()) {
    SauveReglagesImpression();
    EcritCheminsCfg();
  }
  EcritJournal("ExitApplication");
}

// Least form: no special or script windows exist yet; windows that are not score windows
//   are disposed of without a question.
bool FermeToutesFenetres() {
  StoppeLecture(1, 0);
  // Score windows first, hidden ones too, each with its save question.
  for (int n = 0; n < 10000; ++n) {
    WindowPtr w = GetWindowListHead();
    while (w != nullptr && DocumentDeFenetre(w) == nullptr) w = w->nextWindow;
    if (w == nullptr) break;
    DocumentPartition* doc = DocumentDeFenetre(w);
    if (!AutoriseFermetureDocument(doc) || DemandeFermeture(doc) != 1) return false;
    if (IsWindowInList(w)) break;
  }
  for (int n = 0; n < 10000; ++n) {
    WindowPtr w = FrontWindow();
    if (w == nullptr) break;
    DisposeWindow(w);
  }
  return true;
}
