#include "app/shell/CommandesFichier.h"

#include "app/shell/Commandes.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "app/shell/Sortie.h"
#include "engine/editing/Fenetres.h"
#include "engine/files/Chargement.h"
#include "engine/files/FenetresAutoload.h"
#include "engine/files/FichiersApplication.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/ServicesDocuments.h"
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

// Least form: New makes nothing (no model chooser); Open asks for a file in a new window (shown
//   when it loads, closed when not), Close asks about the front score document, Save and Save
//   as save it.
void CommandeMenuFichier(WindowPtr front, int16_t item) {
  DocumentPartition* doc = GetDocumentOfWindow(front);
  switch (item) {
    case 2: {
      DocumentPartition* nouveau = CreeFenetreDocument(0);
      if (nouveau == nullptr) {
        EcritJournal("Impossible de creer un nouveau document");
        return;
      }
      if (OnLoad(nouveau, nullptr, 0, true, -1, nullptr, false, true)) {
        AfficheNouveauDocument(nouveau);
        MarqueDocumentSauve(nouveau);
      } else {
        FermeDocument(nouveau);
      }
      break;
    }
    case 4:
      if (doc != nullptr) DemandeFermeture(doc);
      break;
    case 6:
    case 7:
      if (doc != nullptr && SauveDocument(doc, item == 7, true, 1, nullptr, true, true, nullptr, true))
        MarqueDocumentSauve(doc);
      break;
    default:
      break;
  }
  MetAJourMenus();
}

// Least form: only Repeat (item 3) runs, the last command again; the other items do nothing.
void CommandeMenuEdition(WindowPtr, int16_t item) {
  if (item == 3) RepeteDerniereCommande();
}

// Least form: no recent-files list is kept, so no item opens anything.
void OuvreFichierRecent(int16_t) {}
