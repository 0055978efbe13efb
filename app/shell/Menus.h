// The application's menu bar: its construction, keyboard equivalents, the Windows menu order,
// the item helpers by menu id and item and the menu-choice hook.
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindows.h"

// A list of item numbers ends with a value whose bit 15 is set.
constexpr int16_t kFinItems = static_cast<int16_t>(0x8000);

// One row of the shortcut table: the item, its key and whether Shift and Alt go with Ctrl.
struct RaccourciMenu {
  int16_t menu;
  int16_t item;
  int16_t key;
  uint8_t shift;
  uint8_t alt;
};
static_assert(sizeof(RaccourciMenu) == 8);

// The rows of the built-in shortcut table, then the end row (menu -1).
const RaccourciMenu* TableRaccourcis();
constexpr int16_t kNbRaccourcis = 95;

typedef void (*RappelMenuProc)(int32_t choice);

// The Windows menu's item, as the start orders it, of its resource item n (1 to 39): 0 for a
// resource item that takes no place; other items keep their number.
int16_t ItemFenetresOrdonne(int16_t n);
// The resource item of an ordered Windows menu item (0 when none).
int16_t ItemFenetresRessource(int16_t item);

// The help of the items filled while the program runs (SetRenvoiAideMenu): the popups whose
// items are names (the keyboard's instruments, the mixer's curves, the views) share an entry,
// the listed windows of the Windows menu read item 44's, the sound bank menu's items as
// ItemAideBaseSon says.
void RenvoiAideMenusRemplis(int16_t* menu, int16_t* item);

// Builds the menu bar from 'MBAR' 129; false when it is missing.
bool InstalleMenus();
// "Ctrl+" and the row's modifiers and key in text (32 bytes), its item's text in itemText (256
// bytes); false for the end row or a missing menu.
bool DecritRaccourciMenu(int16_t row, char* text, char* itemText);

void AjouteItemMenuMarque(MenuRef menu, const char* text, char mark);
void ActiveItemsMenu(int16_t menuId, bool on, const int16_t* items);
void AutoriseItemsMenu(int16_t menuId, bool unused, const int16_t* items);
void ActiveItemMenu(int16_t menuId, bool on, int16_t item);
void CocheItemMenu(int16_t menuId, int16_t item, bool on);
void DesactiveTousItems(MenuRef menu);
void DecocheTousItems(MenuRef menu);
// The item's text in buffer (256 bytes), empty for a missing menu; returns buffer.
char* TexteItemMenu(int16_t menuId, int16_t item, char* buffer);
void TitreMenu(int16_t menuId, char* buffer);
// Blanks in place of the Menu Manager's metacharacters ! ( - / ; < >.
void RemplaceCaracteresSpeciaux(char* text);

// The first of '1' to '9' no open score document holds, -1 when all are taken.
int16_t RaccourciFenetreLibre();
DocumentPartition* DocumentParRaccourci(int16_t key);
// The n-th (from 0) visible window of the Windows menu from the front, or null.
WindowPtr FenetreListeeNumero(int16_t n);
// The Windows-menu text of the window (256 bytes) and its document.
bool TitreFenetrePourMenu(WindowPtr window, char* text, DocumentPartition** doc);

// The menu that lists the open windows; no resource and no menu bar of the program has one yet.
constexpr int16_t kMenuListeFenetres = 170;
// Empties menu kMenuListeFenetres and lists in it the windows of the Windows menu, from the front,
// then redraws the menu bar; nothing when the menu does not exist.
void ReconstruitMenuFenetres();

void InstalleRappelMenu(RappelMenuProc proc);
// Hands a menu choice (menu id << 16 | item) to the installed hook.
void RappelMenu(int32_t choice);

// Opens an http, https or mailto address in the desktop's browser.
void OuvreAdresseWeb(const char* text);
// The users' community site (a setting: an http or https address) in the desktop's browser;
// any other address opens nothing.
void OuvreSiteUtilisateurs();
const char* GetAdresseSiteUtilisateurs();
void SetAdresseSiteUtilisateurs(const char* address);
// Connects the window's score to the online score library; false when it cannot.
bool ConnecteBibliothequeEnLigne(WindowPtr window, int16_t action);
// The program's mail form (dialog 1117) addressed to the address, with the subject.
void EnvoieCourrier(const char* address, const char* subject);

// Compatibility helpers: what another platform would change, here given back unchanged.
bool OptionPalettesPlateforme();
int16_t ItemChoixPlateforme(int16_t menuId, int16_t item);
int16_t IndexItemMenuPlateforme(int16_t menuId, int16_t item);
void DecomposeChoixMenu(int32_t choice, int16_t* menuId, int16_t* item);
void NomFichierPalettes(char* name);
void NomFichierPreferences(char* name);
void PreparePreferencesPlateforme();
int32_t TaillePlateforme(int32_t size);

// Menu update and the command dispatcher.
void MetAJourMenus();
// The checks of the play items (follow playback, playing) and of the help line and balloons.
void CocheItemsLecture();
void CocheMenuAide();
void RappelChoixMenu(int32_t choice);
void ExecuteCommandeMenu(int16_t menuId, int16_t item);
// The last command the dispatcher ran (menu id << 16 | item), for tests.
int32_t GetDerniereCommandeExecutee();

// The shell's form of the engine's menu-item call.
void AjouteItemMenuApplication(MenuRecord* menu, const char* text, bool checked);
