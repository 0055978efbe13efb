#include "app/shell/CommandesFichier.h"

#include "app/shell/Commandes.h"
#include "app/shell/Shell.h"
#include "app/shell/Sortie.h"
#include "engine/files/FenetresAutoload.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/Playback.h"
#include "toolkit/menus/IxelMenus.h"

bool QuitRequest() {
  StoppeLecture(1, 0);
  // A modal dialog or a nested editing window holds the program while the File menu is off.
  MenuRef fichier = GetMenuHandle(1001);
  if (fichier != nullptr && !IsMenuItemEnabled(fichier, 0)) return false;
  if (!IsKioskModeOn()) SaveAutoloadWindows();
  if (!FermeToutesFenetres()) return false;
  VaDossierDepart();
  return true;
}

// Least form: only Repeat (item 3) runs, the last command again; the other items do nothing.
void CommandeMenuEdition(WindowPtr, int16_t item) {
  if (item == 3) RepeteDerniereCommande();
}

// Least form: no recent-files list is kept, so no item opens anything.
void OuvreFichierRecent(int16_t) {}
