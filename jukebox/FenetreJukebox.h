// The jukebox window (dialog 6101): the transport buttons, the display, the list with its
// column header, the list file buttons, the options and list menus, the totals and the search
// field; its title, modified mark, area and last list (Jukebox.cfg), and its idle step.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"

constexpr int16_t kDialogueJukebox = 6101;
constexpr int16_t kChainesJukebox = 6101;
constexpr int16_t kMenuOptionsJukebox = 6109;
constexpr int16_t kMenuListeJukebox = 6110;
constexpr int16_t kMenuLigneJukebox = 6111;
constexpr int16_t kMenuMarquesJukebox = 104;

enum : int16_t {
  kItemJukeJoue = 1,
  kItemJukePrecedent = 2,
  kItemJukeSuivant = 3,
  kItemJukeAfficheur = 4,
  kItemJukeEntete = 5,
  kItemJukeListe = 6,
  kItemJukeNouvelle = 7,
  kItemJukeOuvre = 8,
  kItemJukeSauve = 9,
  kItemJukeAjoute = 10,
  kItemJukeRetire = 11,
  kItemJukeOptions = 12,
  kItemJukeMenuListe = 13,
  kItemJukeTotaux = 14,
  kItemJukeAide = 15,
  kItemJukeRecherche = 16,
  kItemJukePoignee = 17,
  kItemJukeAscenseurH = 18,
  kItemJukeCompact = 19,
  kItemJukeSeparateur = 20,
  kItemJukeVuePartition = 21,
  kItemJukeFond = 22,
};

// What the window asks the layers above it: file dialogs and opening a score. Each answers
// false when cancelled; a chosen file comes back as its full path.
struct ServicesFenetreJukebox {
  // path holds the proposed name on entry.
  bool (*demandeSauvegarde)(const char* prompt, char* path, size_t size);
  bool (*demandeOuverture)(const char* prompt, const char* extensions, char* path, size_t size);
  bool (*demandeFichiers)(const char* extensions, std::vector<std::string>* paths);
  bool (*demandeDossier)(const char* prompt, char* path, size_t size);
  bool (*ouvrePartition)(const char* path);
  bool (*ouvreAvecApplication)(const char* path);
  // The save question about the named list: 1 save, 3 discard, anything else cancel.
  int16_t (*questionSauvegarde)(WindowPtr window, const char* name);
  void (*metAJourMenus)();
};
void InstalleServicesFenetreJukebox(const ServicesFenetreJukebox& services);

// ---- Window life.
// Opens the window (or brings the open one up to date) and loads the list file, or the
// start-up list for an empty path; false when the dialog or the list file cannot be read.
bool DoOuvreJukeBox(const char* path, bool clearModified);
// The resize corner redrawn when the window is open and shows it (the player's linear view
// asks after each step while the window is open).
void RafraichitItemJukebox();
// After the save question; false when the user cancels.
bool FermeJukeBox();
bool IsJukeboxOuvert();
bool IsFenetreJukebox(WindowPtr window);
DialogPtr GetFenetreJukebox();
void ActiveFenetreJukebox();
void RedessineJukebox();
// The idle step of playing with the window's refresh (the engine's jukebox idle).
void IdleFenetreJukebox();
void ClicItemJukebox(int16_t item, int16_t modifiers, Point where);
// A mouse-down in the window's content.
void ClicContenuJukebox(const EventRecord* event);
// False when the list is empty or the key is not the window's.
bool ToucheJukebox(const EventRecord* event);
// A key's command: the item to run as clicked, 0 when done already, -1 for no command.
int16_t ClavierJukebox(const EventRecord* event);
// From a mouse-down point (global).
void RedimensionneFenetreJuke(Point where);
void ZoomFenetreJuke();
int16_t GetEntreeSelectionneeJukebox();
void GetNomListeJukebox(char* out, size_t size);
void MetAJourTitreJukebox();
// Stores the flag when it changes, with the title and the window's modified mark.
void SetJukeboxModifieFlag(bool modified);
void MarqueJukeboxModifie(bool modified);
const char* GetChaineJukebox(int16_t n);
const char* GetChaineJukeboxBrute(int16_t n);

// ---- List file commands.
bool NouvelleListeJukebox();
bool OuvreListeJukebox();
// Asks a name when the list has none or when asked; false when cancelled or not written.
bool SauveListeJukebox(bool askName);
void AjouteFichiersJukebox();
// The playable files of the folder tree (opened or dropped) added after the selection.
bool AjouteDossierJukeboxChemin(const char* folder);
// The selected entry's score in a document window.
void OuvreEntreeJukebox();
void OuvreEntreeAvecApplicationJukebox(int16_t index);
// The options menu's item (1 karaoke, 2 repeat, 3 shuffle, 4 intro, 5 pause).
void OptionJukebox(int16_t item);
// The list menu at the mouse (with "If not exist" while Shift is held) and its item (1 to 14).
void MenuListeJukebox();
void CommandeListeJukebox(int16_t item);
// The dialog's item painted in the colour where no visible item before it lies (a background
// drawn last among the items).
void PeintFondSousItemsJuke(DialogPtr d, int16_t item, uint32_t rgb);
// A file chosen with the window's open dialog; false when cancelled.
bool DemandeFichierJukebox(const char* prompt, const char* extensions, char* path, size_t size);
// The path menu of the list file (nothing for an unnamed list).
void MenuCheminListeJukebox();
bool GetSiAbsentJukebox();

// The list sorted by folder, then one debug-log line "folder files seconds kilobytes" for each
// run of entries of one relative folder (not for the list's own folder); an hour or more of
// duration leaves an entry out. The lines written.
std::vector<std::string> StatistiquesDossiersJuke();

// ---- Display, totals and layout.
void DisposeJukebox();
void DessineAfficheurJukebox(DialogPtr dialog, int16_t item);
void DessineTotauxJukebox(DialogPtr dialog, int16_t item);
// The playing score's banner (title, author, remark) made again; one step of its scrolling;
// the play time drawn into the display.
void PrepareBandeauJukebox();
void DefileBandeauJukebox();
void DessineTempsJukebox();
// The idle's display step: the time every second, the countdown, the banner every 3 ticks.
void EtapeAfficheurJukebox();
void MetAJourTotauxFenetreJukebox();
// The texts the display and the totals show now (for inspection).
std::string TexteAfficheurJukebox();
std::string TexteTotauxJukebox();
