// The file commands of menu 1001 that take more than one call (open, save, save as, quit),
// the edit menu 1002 and the recent-files menu 154.
#pragma once

#include "app/shell/TableCommandes.h"

#include <cstdint>

#include "toolkit/windows/IxelWindows.h"

constexpr int16_t kMenuFichiersRecents = kMenuRecentFiles;

// The quit request: true when the program may end (the caller exits with status 0).
bool QuitRequest();
// Open: the file chosen in the open dialog comes to the front, in a new window unless it is
// open already.
void OuvreDocumentCommande();
// The file menu's item for the front window.
void CommandeMenuFichier(WindowPtr front, int16_t item);
// The model chooser, then a new score window from the chosen model; false when none was made.
bool NouveauDocumentModele();
// The same, giving the new score's document (null when none was made).
DocumentPartition* NouveauDocumentDepuisModele();
void CommandeNouveauDocument(const ContexteCommande& c);
void CommandeOuvreDocument(const ContexteCommande& c);
void CommandeFermeDocument(const ContexteCommande& c);
// Save, or Save as for kCmdFileSaveAs.
void CommandeSauveDocument(const ContexteCommande& c);

// The edit menu's item on what the front window holds.
void CommandeMenuEdition(WindowPtr front, int16_t item);
// Edit menu: Repeat runs as it is; the others on the front window's root score document,
// with its port current.
void CadreEdition(const ContexteCommande& c, ExecuteurCommande execute);
void CommandeRepete(const ContexteCommande& c);
void CommandeAnnule(const ContexteCommande& c);
void CommandeRetablit(const ContexteCommande& c);
void CommandeSelectionneTout(const ContexteCommande& c);
void CommandeProprietesSymbole(const ContexteCommande& c);
void CommandeCoupe(const ContexteCommande& c);
void CommandeCopie(const ContexteCommande& c);
void CommandeColle(const ContexteCommande& c);
void CommandeCollageSpecial(const ContexteCommande& c);
void CommandeEfface(const ContexteCommande& c);
// Item n of menu 154: entry n - 1 of the recent files, or the clear item (the last).
void OuvreFichierRecent(int16_t item);
// Rebuilds menu 154 from the recent-files list.
void MetAJourMenuRecents();

// A new score window with the file at path loaded in it, shown in front; the window is
// closed again when the file cannot be loaded. False then.
bool OuvreFichierNouvelleFenetre(const char* path);
// The visible score window whose file is at path (letter case ignored) comes to the front;
// false when there is none.
bool ActiveDocumentDeChemin(const char* path);
// Saves the document (under a new name with saveAs); true when saved.
bool SauveDocumentCommande(DocumentPartition* doc, bool saveAs);

// In the page view, the zoom of a score just opened: a native file's by the preference
// "ForcerEchelleModePage" (1 the whole page between 80 and 150 per cent, 2 the page's width
// between 80 and 3000 per cent, otherwise kept), any other kind's the whole page.
void ZoomPageDocument(DocumentPartition* doc);
// The shell's forms of the engine's file calls (window set-up after a load, recent files).
void InstalleRappelsCommandesFichier();
