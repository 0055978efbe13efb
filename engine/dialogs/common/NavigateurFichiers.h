// The file browser: the files of one kind found under two root folders (the application's,
// then the user's), shown as a tree in a list item of a dialog, with its index file that keeps
// the arrangement (open folders, order, suffixes) in the user's settings folder.
//
// A list row keeps in its id cell an entry index (0 to 19999) or 20000 plus a folder id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/utils/BaseItemsDialogue.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/lists/IxelLists.h"

enum : int16_t { kIdLigneDossier = 20000 };

struct EntreeNavigateur {
  int16_t index;          // position in the table, renumbered by every sort
  int16_t ligne;          // list row where the entry was last shown
  int16_t dossier;        // id of the folder record that holds the file
  char nom[120];          // shown name, given by the filter
  uint8_t zone1[120];     // for the owner
  char suffixe[120];      // shown after the name
  char nomFichier[255];   // name on disk
  char cheminDossier[255];  // the holding folder's path relative to the roots
  int16_t ordre;          // within the folder; higher numbers are shown first
  uint8_t drapeaux[6];    // for the owner
  uint8_t utilisateur;    // 1 when the file lies under the second root
  uint8_t octet;          // for the owner
  Ptr bloc;               // attached by the owner, released with the entry
  uint8_t zone2[16];      // for the owner
  int32_t taille;         // bytes
  int64_t date;           // the date sort shows the highest first
  int32_t cle;            // by which the owner finds an entry
  PortRecord* apercu;     // offscreen preview attached by the owner, disposed with the entry
  uint8_t marque;         // used while sorting
};
static_assert(sizeof(EntreeNavigateur) == 952);

struct DossierNavigateur {
  int16_t id;
  int16_t parent;        // -1 for the root node
  uint8_t ouvert;
  int16_t profondeur;    // 0 for the root node
  char chemin[255];      // "/" for the root node, else the parent's path, the disk name and "/"
  char nom[255];         // shown name
  char nomDisque[255];
  uint8_t utilisateur;   // 1 when found under the second root
  int16_t ordre;         // among the folders of the same parent; higher numbers first
  Ptr bloc;              // attached by the owner, released with the folder
  uint8_t sansIcone;     // set by the owner: no open or closed icon
  uint8_t marque;        // used by SupprimeDossierNavigateur
};
static_assert(sizeof(DossierNavigateur) == 792);

// Accepts a file of the current folder (its file name), filling the cleared entry's owner
// fields and the shown name (256 bytes).
typedef bool (*FiltreNavigateurProc)(const char* fileName, EntreeNavigateur* entry, char* shownName);
// A folder's shown name from its disk name.
typedef const char* (*TraducteurDossierProc)(const char* diskName);
typedef void (*ExtraEntreeNavigateurProc)(const EntreeNavigateur* entry, const Rect* row);
typedef void (*ExtraDossierNavigateurProc)(const DossierNavigateur* folder, const Rect* row);
typedef void (*LigneDossierNavigateurProc)(const DossierNavigateur* folder, bool open, const Rect* row);
typedef void (*NomEntreeNavigateurProc)(const Rect* row, const char* suffix);

struct NavigateurFichiers {
  int32_t revisionBase;   // first "Version" number of the index in use
  int32_t nbSauvegardes;  // second one; written back plus one
  DialogPtr dialog;
  int16_t item;
  ListHandle liste;       // null until the first fill
  int16_t nbEntrees;
  Handle entrees;         // EntreeNavigateur ('TMod')
  int16_t selection;      // selected row id (an entry index), -1 when none
  int16_t nbDossiers;
  Handle dossiers;        // DossierNavigateur ('TMoc')
  int16_t volumeUtilisateur;
  int32_t dossierUtilisateur;
  int16_t volumeApplication;
  int32_t dossierApplication;
  uint8_t renommage;
  uint8_t glisse;         // 1 after initialisation
  DialogItemProc dessinItem;
  FiltreNavigateurProc filtre;
  TraducteurDossierProc traducteur;
  uint8_t recursif;
  uint8_t triDate;
  uint8_t dossiersVides;  // keep folders that hold no accepted file
  ExtraEntreeNavigateurProc extraEntree;
  ExtraDossierNavigateurProc extraDossier;
  LigneDossierNavigateurProc ligneDossier;
  NomEntreeNavigateurProc nomEntree;
  Rect aire;              // the window area read from the index file, for the owner
};

// Set-up and life cycle.

// Clears the browser, keeps the arguments, installs the item's drawing procedure when a dialog
// is given, scans the first root then the second (a root of folder id 0 is skipped), sorts and
// numbers the entries within each folder. Always true.
bool InitNavigateurFichiers(DialogPtr dialog, int16_t item, NavigateurFichiers* browser, DialogItemProc draw,
                            int16_t firstVolume, int32_t firstFolder, int16_t secondVolume, int32_t secondFolder,
                            FiltreNavigateurProc filter, TraducteurDossierProc translator,
                            ExtraEntreeNavigateurProc entryExtra, bool renameAllowed, bool recursive,
                            bool sortByDate, bool showEmptyFolders);
// Applies the index file: the user's copy in the settings folder, or the copy shipped in the
// first root when its revision is above the user's base (then both numbers become it). A
// missing or refused file leaves the browser as it was; true when one was applied.
bool LitIndexNavigateur(NavigateurFichiers* browser, const char* fileName);
// Writes the index file into the settings folder through a temporary file (window: its content
// rectangle is the area, else the browser's area is kept). Nothing without an entry table or
// entries; false (the file and the save count as they were) when not written.
bool EcritIndexNavigateur(NavigateurFichiers* browser, WindowPtr window, const char* fileName);
void TrieNavigateur(NavigateurFichiers* browser, bool sortByDate);
// Releases the blocks and previews, both tables and the list, and clears the record.
void LibereNavigateur(NavigateurFichiers* browser);
// Scans again with the same parameters and refills the list in mode 2.
void RescanneNavigateur(NavigateurFichiers* browser);

// The index file's text, and a text read into the browser (false, the browser unchanged, when
// it does not start with "Version" and "ModelsBeginV102").
std::string TexteIndexNavigateur(const NavigateurFichiers* browser);
bool AppliqueTexteIndexNavigateur(NavigateurFichiers* browser, const char* text, size_t size);

// Entries.

int16_t NombreEntreesNavigateur(const NavigateurFichiers* browser);
// A copy of entry index; false and a cleared record for a bad index.
bool GetEntreeNavigateur(const NavigateurFichiers* browser, int16_t index, EntreeNavigateur* out);
// The file's full path (path: 1024 bytes); firstRoot (may be null) tells the first root.
bool CheminEntreeNavigateur(const NavigateurFichiers* browser, int16_t index, char* path, bool* firstRoot);
bool CheminDossierEntreeNavigateur(const NavigateurFichiers* browser, int16_t index, char* path);
bool SetSuffixeEntreeNavigateur(NavigateurFichiers* browser, int16_t index, const char* text);
// Removes the entry; the selection follows the entry it designated, or the one before.
void SupprimeEntreeNavigateur(NavigateurFichiers* browser, int16_t index);
// Appends a ready record; its index, -1 when the table cannot grow.
int16_t AjouteEntreeNavigateur(NavigateurFichiers* browser, const EntreeNavigateur* entry);
void SetBlocEntreeNavigateur(NavigateurFichiers* browser, int16_t index, Ptr block);  // the old one released
void SetApercuEntreeNavigateur(NavigateurFichiers* browser, int16_t index, PortRecord* preview);
// The list row of the entry with exactly that file name; the entry holding the key; -1 when none.
int16_t LigneEntreeParNomNavigateur(const NavigateurFichiers* browser, const char* fileName);
int16_t IndexEntreeParCleNavigateur(const NavigateurFichiers* browser, int32_t key);
int16_t ProfondeurEntreeNavigateur(const NavigateurFichiers* browser, int16_t index);

// Folders.

int16_t NombreDossiersNavigateur(const NavigateurFichiers* browser);
// A copy of the folder record at position; false and a cleared record when none.
bool GetDossierNavigateur(const NavigateurFichiers* browser, int16_t position, DossierNavigateur* out);
// Position of the folder record of a folder id or folder row id, -1 when none.
int16_t IndexDossierNavigateur(const NavigateurFichiers* browser, int16_t id);
// Folder id of the record whose path equals the text ignoring case, -1 when none.
int16_t DossierParCheminNavigateur(const NavigateurFichiers* browser, const char* path);
int16_t TrouveOuAjouteDossierNavigateur(NavigateurFichiers* browser, const char* path, const char* diskName,
                                        const char* shownName, int16_t depth, int16_t parent, bool user);
// A new record of id = folder count (open when parent is negative); -1 when the table cannot
// grow (folder ids stay below 32767 - 20000, so that every folder row id fits).
int16_t AjouteDossierNavigateur(NavigateurFichiers* browser, const char* path, const char* diskName,
                                const char* shownName, int16_t depth, int16_t parent, bool user);
bool DossierVideNavigateur(const NavigateurFichiers* browser, int16_t id);
// Adds the entries of the folder and of every folder below it, and their sizes.
void CompteFichiersDossierNavigateur(const NavigateurFichiers* browser, const DossierNavigateur* folder,
                                     int32_t* count, int64_t* size);
void OuvreParentsDossierNavigateur(NavigateurFichiers* browser, int16_t id);
// Gives the folder the depth and rebuilds the paths of the folders below it from their disk names.
void MajCheminsDossiersNavigateur(NavigateurFichiers* browser, int16_t id, int16_t depth);
// Renumbers the orders of the moved folder's siblings so that it comes directly above or below
// the target (positions); notify, when given, is told of each record whose order changes.
typedef void (*NotifieDossierNavigateurProc)(const DossierNavigateur* folder);
void DeplaceDossierNavigateur(NavigateurFichiers* browser, int16_t moved, int16_t target, bool above,
                              NotifieDossierNavigateurProc notify);
void SetOuvertDossierNavigateur(NavigateurFichiers* browser, int16_t id, bool open);
void SetBlocDossierNavigateur(NavigateurFichiers* browser, int16_t id, Ptr block);  // the old one released
// Removes the folder at position, the folders below it and their entries; the folder ids left
// are renumbered 0 to count - 1.
void SupprimeDossierNavigateur(NavigateurFichiers* browser, int16_t position);
void SupprimeDossiersVidesNavigateur(NavigateurFichiers* browser);
// The shown name of a folder through the dictionaries of the scan running.
const char* TraduitNomDossier(const char* diskName);

// The list.

// Creates the list in the item the first time (or fits it to the item), sorts and shows the
// rows keeping the selection. Mode 0: no redraw; 1 and 2: redrawn.
ListHandle RemplitListeNavigateur(NavigateurFichiers* browser, int16_t mode, bool sortByDate);
void AfficheLignesNavigateur(NavigateurFichiers* browser, int16_t mode);
// The list's row procedure.
void DessineLigneNavigateur(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                            int16_t dataLength, ListHandle list);
// A click in the list: the entry selected, or -1 (folder rows toggle and never report a double
// click). The second or third button, or Shift, opens the row's context menu; a row dragged
// with the button held is dropped where it is let go (both give -1).
int16_t ClicNavigateur(NavigateurFichiers* browser, int16_t item, Point where, bool* doubleClick);
// The id of the selected row, -1 when none.
int16_t GetSelectionNavigateur(const NavigateurFichiers* browser);
int16_t IdLigneNavigateur(const NavigateurFichiers* browser, int16_t row);
ListHandle BasculeDossierSelectionNavigateur(NavigateurFichiers* browser);
// Refills the list and selects the first entry of the same shown name and folder.
void SelectionneEntreeNavigateur(NavigateurFichiers* browser, const EntreeNavigateur* entry);
void SelectionneEntreeParNomNavigateur(NavigateurFichiers* browser, const char* fileName);
// Opens the folders above the entry holding the key and selects it; false when none holds it.
bool MontreEntreeParCleNavigateur(NavigateurFichiers* browser, int32_t key);
