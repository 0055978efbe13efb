// The current help text: what lies under the mouse, described by the item setters from
// list 1026 or by a composed text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/windows/IxelWindows.h"

struct DocumentPartition;

// Sets the text (cut to 4499 bytes); `raw` keeps it as given, else it is taken from the
// resource encoding. `fitPalette` asks the help palette to fit the text.
void AfficheAideTexte(const char* text, bool raw, bool fitPalette);
// Item n of list 1026; item n of any list. Only while the help palette is open, the balloon
// is on or the dock is active; the same list and item twice in a row set nothing.
void AfficheAideItem(int16_t n);
void AfficheAideListe(int16_t list, int16_t n);
// Item n, then a return and item 278.
void AfficheAideItemEtendue(int16_t n);
// The text of resource 'Aids' n, or the empty text when there is none; gated as the item
// setters.
void AfficheAideRessource(int16_t n);
// Item n; when the document's current view keeps its own settings of category `option`
// (0 to 7; any other value counts as kept), message 590 with the view's name; with
// `withHint` a return and item 278. At most 1023 bytes.
void AfficheAideVue(DocumentPartition* doc, int16_t option, int16_t n, bool withHint);
// The text as shown.
const char* GetTexteAide();

// The help balloon: a new text shows it after 60 ticks (at once when one is up), it stays 60
// + 2 x the text's length, an emptied text closes it after 30. The idle step:
void AfficheBulleAide();
void FermeBulleAide();
bool EstFenetreBulleAide(WindowPtr window);
struct EtatBulleAide {
  int16_t etat;  // 0 none, 1 to be shown, 2 shown
  uint32_t echeance;
  WindowPtr fenetre;
};
EtatBulleAide GetEtatBulleAide();
// Tests: the ticks the balloon counts with (null: TickCount).
void SetHorlogeAide(uint32_t (*clock)());
// Where the balloon goes relative to the mouse (the menu help places it beside the menus).
void PlaceBulleAideMenus(int16_t dv, int16_t dh, bool left, bool above);
// The next item setter shows its item even when it is the last one set.
void OublieDernierItemAide();

// The help of the menu item under the mouse (menu id << 16 | item): menu 154 names the recent
// file, and its items after the files read list 10154 as the resource's items; other menus
// item + 1 of list menu + 10000; the palettes menu frames its palette.
void AideMenu(int32_t code);
// Set by a caller while it tracks a pop-up menu (null when done): may change the menu and
// item whose help is looked up (list menu + 10000, item + 1).
using HookAideMenu = void (*)(int16_t* menu, int16_t* item);
void SetHookAideMenu(HookAideMenu hook);
// Set once by the shell for the menus it fills while the program runs (null for none): gives
// an item the entry of the list that describes it, before a pop-up's hook.
void SetRenvoiAideMenu(HookAideMenu renvoi);

// The balloon's lines: returns, and ". " before a further character, end lines.
std::vector<std::string> LignesBulleAide(const char* text);
struct ParamsBulleAide {
  int16_t dv, dh;
  bool left, above;
};
// The balloon of that size for the mouse, kept 4 pixels inside the screen (19 below its top)
// and moved beside the mouse when it would cover it.
Rect PlaceBulleAide(int16_t width, int16_t height, Point mouse, const ParamsBulleAide& params, const Rect& screen);
// The balloon's place for a menu's help: right of the mouse without open menus, else beside
// the menus on the roomier side of the screen, above the mouse for an item with a submenu.
ParamsBulleAide PlaceAideMenus(const Rect& menus, const Rect& screen, Point mouse, bool submenu);
