// Editing the browser's tree: the context menu of a row (new folder, rename, publish, delete,
// the empty-folders switch) and the dragging of rows, which reorders them and moves files and
// folders on disk. Only the user's folder (the second root) is changed on disk: a shipped file
// renamed or dragged is copied into it.
#pragma once

#include <cstdint>

#include "engine/dialogs/common/NavigateurFichiers.h"

// Context menu string list: new folder, rename, publish, delete, hide empty folders.
constexpr int16_t kListeMenuNavigateur = 1192;
enum : int16_t {
  kMenuNavNouveauDossier = 1, kMenuNavRenommer = 2, kMenuNavPublier = 3, kMenuNavSupprimer = 4,
  kMenuNavDossiersVides = 5,
};
enum : int16_t {
  kMessageSupprimeModele = 530, kMessageCopieModele = 532, kMessageSupprimeDossierModele = 533,
  kMessagePublieModele = 534, kMessageRemplaceModele = 515,
};

// What the shell does for Publish: the support mail form with the file attached.
struct RappelsNavigateur {
  void (*publie)(const char* subject, const char* text, const char* folder, const char* fileName) = nullptr;
};
void InstalleRappelsNavigateur(const RappelsNavigateur& hooks);

// Which of the five items are enabled for the row id (entry index or folder row id).
void ItemsMenuNavigateur(const NavigateurFichiers* browser, int16_t rowId, bool enabled[6]);
// Shows the context menu at the point and carries out the chosen item.
void MenuContextuelNavigateur(NavigateurFichiers* browser, int16_t rowId, int16_t row, Point where);
// Drags the row under the point and carries out the drop.
void GlisseLigneNavigateur(NavigateurFichiers* browser, ListHandle list, Point where);

// The items' operations, name given (a typed name is made a legal file name). Each refills the
// list in mode 1 when it reached the disk step; false when nothing changed.
bool NouveauDossierNavigateur(NavigateurFichiers* browser, int16_t rowId, const char* name);
bool RenommeLigneNavigateur(NavigateurFichiers* browser, int16_t rowId, const char* name);
bool SupprimeLigneNavigateur(NavigateurFichiers* browser, int16_t rowId);
bool PublieEntreeNavigateur(NavigateurFichiers* browser, int16_t rowId);
void BasculeDossiersVidesNavigateur(NavigateurFichiers* browser);
// The drop of row source on row destination (above: dropped above the first row).
bool DeposeLigneNavigateur(NavigateurFichiers* browser, int16_t source, int16_t destination, bool above);

// Makes folder `name` in the target folder and copies into it every file and sub-folder of
// the source folder (full paths ending with '/'); symbolic links are left out.
bool CopieDossierNavigateur(const char* source, const char* target, const char* name);
// Deletes the folder's files and sub-folders (a symbolic link as the link), then the folder.
bool EffaceDossierDisque(const char* folder);
