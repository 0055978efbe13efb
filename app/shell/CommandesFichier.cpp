#include "app/shell/CommandesFichier.h"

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
