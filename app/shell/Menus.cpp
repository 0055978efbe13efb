/*
 * Builds the menu bar and gives the rest of the program access to menus by id and item number.
 * InstalleMenus loads the menus, sets their shortcuts from one table and then puts the Windows
 * menu in its final order; this sequence matters because the reordering copies the shortcuts
 * already set. Menu choices go through a replaceable hook that is never null. The lookups by menu
 * id do nothing, or give an empty text, when the menu does not exist. The last part opens web
 * addresses, the online library and the mail form, and holds small platform helpers.
 */
#include "app/shell/Menus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/palettes/Dock.h"
#include "app/palettes/PaletteDock.h"
#include "app/palettes/PaletteClavier.h"
#include "app/palettes/TranchesMixeur.h"
#include "app/shell/Alertes.h"
#include "app/shell/CommandesFichier.h"
#include "app/shell/CourrierSupport.h"
#include "app/shell/MenuBasesSons.h"
#include "engine/editing/Editing.h"
#include "engine/language/Messages.h"
#include "engine/layout/Vues.h"
#include "engine/paths/RessourcesApplication.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/FenetreDocument.h"
#include "online/userspace/Drel.h"
#include "online/userspace/FenetreDrel.h"
#include "online/web/RequeteWeb.h"
#include "script/MenusScripts.h"
#include "player/FenetreTutoriels.h"
#include "toolkit/carbon/IxelCarbonHelpers.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/resources/IxelResources.h"

namespace {

constexpr int16_t kMenuFichier = 1001;
constexpr int16_t kMenuFenetres = 1006;

// Ctrl alone (with four Ctrl+Alt rows after 1005/7), then Ctrl+Shift, then the other Ctrl+Alt rows.
const RaccourciMenu kRaccourcis[] = {
    {147, 1, '*', 0, 0},   {147, 2, '/', 0, 0},   {129, 1, '+', 0, 0},   {129, 2, '-', 0, 0},
    {129, 8, ',', 0, 0},   {1005, 9, ':', 0, 0},  {1005, 7, '=', 0, 0},  {129, 5, '<', 0, 1},
    {129, 6, '>', 0, 1},   {1012, 4, '-', 0, 1},  {1012, 5, '+', 0, 1},  {1002, 5, 'A', 0, 0},
    {1001, 14, 'B', 0, 0}, {1002, 12, 'C', 0, 0}, {1004, 18, 'D', 0, 0}, {1004, 3, 'E', 0, 0},
    {1004, 17, 'F', 0, 0}, {1004, 1, 'G', 0, 0},  {1004, 13, 'H', 0, 0}, {128, 6, 'I', 0, 0},
    {1006, 7, 'J', 0, 0},  {130, 3, 'K', 0, 0},   {132, 1, 'L', 0, 0},   {1004, 19, 'M', 0, 0},
    {1001, 1, 'N', 0, 0},  {1001, 2, 'O', 0, 0},  {135, 1, 'P', 0, 0},   {1005, 6, 'R', 0, 0},
    {1001, 6, 'S', 0, 0},  {151, 1, 'T', 0, 0},   {1005, 8, 'U', 0, 0},  {1002, 13, 'V', 0, 0},
    {1001, 4, 'W', 0, 0},  {1002, 11, 'X', 0, 0}, {1002, 2, 'Y', 0, 0},  {1002, 1, 'Z', 0, 0},
    {1006, 5, '0', 0, 0},
    {134, 12, '0', 1, 0},  {134, 10, '1', 1, 0},  {134, 8, '2', 1, 0},   {134, 7, '3', 1, 0},
    {134, 5, '4', 1, 0},   {134, 4, '5', 1, 0},   {134, 3, '6', 1, 0},   {134, 2, '7', 1, 0},
    {134, 1, '8', 1, 0},   {1003, 1, 'A', 1, 0},  {1004, 11, 'B', 1, 0}, {131, 1, 'C', 1, 0},
    {128, 2, 'D', 1, 0},   {1004, 4, 'E', 1, 0},  {134, 14, 'F', 1, 0},  {1009, 1, 'G', 1, 0},
    {1005, 3, 'H', 1, 0},  {128, 1, 'I', 1, 0},   {1004, 7, 'K', 1, 0},  {1005, 1, 'L', 1, 0},
    {128, 5, 'M', 1, 0},   {159, 1, 'N', 1, 0},   {137, 19, 'O', 1, 0},  {1001, 21, 'P', 1, 0},
    {131, 2, 'Q', 1, 0},   {1007, 1, 'R', 1, 0},  {1001, 7, 'S', 1, 0},  {1004, 9, 'T', 1, 0},
    {1005, 2, 'U', 1, 0},  {1002, 14, 'V', 1, 0}, {134, 15, 'W', 1, 0},  {161, 1, 'X', 1, 0},
    {1007, 11, 'A', 0, 1}, {145, 2, 'B', 0, 1},   {1001, 17, 'C', 0, 1}, {1001, 16, 'D', 0, 1},
    {136, 9, 'E', 0, 1},   {1000, 3, 'F', 0, 1},  {1002, 6, 'G', 0, 1},  {131, 3, 'H', 0, 1},
    {149, 1, 'I', 0, 1},   {1004, 20, 'K', 0, 1}, {1003, 7, 'L', 0, 1},  {139, 1, 'M', 0, 1},
    {1001, 20, 'P', 0, 1}, {145, 3, 'R', 0, 1},   {136, 4, 'S', 0, 1},   {151, 2, 'T', 0, 1},
    {139, 2, 'U', 0, 1},   {1002, 15, 'X', 0, 1}, {1002, 3, 'Y', 0, 1},  {131, 4, 'Z', 0, 1},
    {130, 7, '1', 0, 1},   {130, 9, '2', 0, 1},   {130, 5, '4', 0, 1},   {130, 8, '5', 0, 1},
    {133, 1, '8', 0, 1},   {133, 2, '9', 0, 1},   {-1, 0, 0, 0, 0},
};
// DecritRaccourciMenu checks its row against kNbRaccourcis, so a row added to or removed from the
// table must change that constant too.
static_assert(sizeof kRaccourcis / sizeof kRaccourcis[0] == kNbRaccourcis + 1);

// (source item, target item) of the first 40 items of the Windows menu; (0, 0) is empty.
const int16_t kOrdreFenetres[40][2] = {
    {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},   {8, 8},   {9, 9},   {11, 10},
    {12, 11}, {14, 12}, {10, 13}, {13, 14}, {23, 16}, {15, 17}, {20, 18}, {16, 19}, {17, 20}, {18, 21},
    {19, 22}, {28, 23}, {37, 24}, {38, 26}, {36, 25}, {21, 28}, {22, 29}, {27, 30}, {35, 31}, {24, 33},
    {25, 34}, {26, 35}, {29, 37}, {30, 38}, {31, 39}, {32, 40}, {33, 41}, {0, 0},   {0, 0},   {0, 0},
};

// RappelMenu calls this pointer without a test; InstalleRappelMenu keeps that valid by putting
// RappelChoixMenu in place of null.
RappelMenuProc gRappelMenu = RappelChoixMenu;
void ResetRappelMenu() { gRappelMenu = RappelChoixMenu; }
// The constant exists for its initializer, which registers the reset when the program starts.
[[maybe_unused]] const bool kRappelMenuReset = RegisterStateReset(StateLayer::kUpper, ResetRappelMenu);

// Saves the resource items, empties the menu, refills it with separators and writes each saved
// item into its slot from kOrdreFenetres. It must run once for each freshly loaded menu: a second
// pass would take the ordered positions for resource numbers and mix the items again.
void ReordonneMenuFenetres() {
  MenuRef menu = GetMenuHandle(kMenuFenetres);
  if (menu == nullptr) return;
  struct Entree {
    char text[256];
    int16_t cmd;
    int16_t submenu;
  };
  // Stays across resets: scratch, filled on each call.
  static Entree saved[40];
  // Items count from 1, so slot 0 only receives the title; saved[n] then matches resource item n
  // directly.
  for (int16_t i = 0; i < 40; i++) {
    saved[i] = Entree{};
    if (i == 0) {
      std::snprintf(saved[i].text, sizeof saved[i].text, "%s", menu->menuTitle);
      continue;
    }
    GetMenuItemTextUTF8(menu, i, saved[i].text, sizeof saved[i].text);
    GetItemCmd(menu, i, &saved[i].cmd);
    // A resource's submenu item names its submenu by its mark.
    GetMenuItemHierarchicalID(menu, i, &saved[i].submenu);
  }
  while (CountMenuItems(menu) > 0) DeleteMenuItem(menu, 1);
  // Slots that the table does not fill stay separators: 15, 27, 32, 36 and 42 to 44.
  for (int16_t i = 0; i < 44; i++) AppendMenu(menu, "-");
  for (const auto& pair : kOrdreFenetres) {
    const int16_t from = pair[0], to = pair[1];
    if (from == 0 && to == 0) continue;
    SetMenuItemTextUTF8(menu, to, saved[from].text);
    // The slot was made as a separator, so the command that takes it is enabled explicitly.
    EnableMenuItem(menu, to);
    // Only the key is carried over, not its modifiers. That is enough while the rows of menu 1006
    // in kRaccourcis use Ctrl alone; a row with Shift or Alt would need its modifiers copied here
    // too.
    SetItemCmd(menu, to, static_cast<uint8_t>(saved[from].cmd));
    if (MenuItemRecord* it = GetMenuItemRecord(menu, to)) it->itemSubmenuID = saved[from].submenu;
  }
}

// Rows with Ctrl alone are set in every case, the others only when the extended shortcuts are on.
// A row whose menu is not loaded is passed over.
void InstalleRaccourcis() {
  const bool etendus = RaccourcisEtendus();
  for (const RaccourciMenu* r = kRaccourcis; r->menu != -1; r++) {
    MenuRef menu = GetMenuHandle(r->menu);
    if (menu == nullptr) continue;
    if (!r->shift && !r->alt) {
      SetItemCmd(menu, r->item, static_cast<uint8_t>(r->key));
      SetMenuItemModifiers(menu, r->item, 0);
    } else if (etendus) {
      SetItemCmd(menu, r->item, static_cast<uint8_t>(r->key));
      // Shift is bit 0 and Alt bit 1. The three 'A' rows thus get 0 for item 5 of menu 1002, 1 for
      // item 1 of menu 1003 and 2 for item 11 of menu 1007.
      SetMenuItemModifiers(menu, r->item, static_cast<uint8_t>((r->shift ? 1 : 0) | (r->alt ? 2 : 0)));
    }
  }
  // This key is not in the table, so TableRaccourcis and DecritRaccourciMenu do not report it.
  if (MenuRef fichier = GetMenuHandle(kMenuFichier)) SetItemCmd(fichier, 24, 'Q');
}

// The score windows and the video-tutorials window.
bool EstFenetreListee(WindowPtr w) {
  return w->visible && (GetMagicWindow(w) == kMagicFenetreDocument || EstFenetreTutoriel(w));
}

}  // namespace

// Walk it up to the row whose menu is -1, or use kNbRaccourcis as the count.
const RaccourciMenu* TableRaccourcis() { return kRaccourcis; }

// Resource item 10 gives 13. Items 34 and 39 have no pair and give 0, while 40 is outside the
// table and comes back as 40. The lower bound also keeps 0 from matching the empty pairs.
int16_t ItemFenetresOrdonne(int16_t n) {
  if (n < 1 || n > 39) return n;
  for (const auto& pair : kOrdreFenetres)
    if (pair[0] == n) return pair[1];
  return 0;
}

// The reverse search: 13 gives 10, the separator at 15 gives 0, and 44 and above come back
// unchanged.
int16_t ItemFenetresRessource(int16_t item) {
  if (item < 1 || item > 43) return item;
  for (const auto& pair : kOrdreFenetres)
    if (pair[1] == item && pair[0] != 0) return pair[0];
  return 0;
}

void AjouteItemMenuApplication(MenuRecord* menu, const char* text, bool checked) {
  if (menu == nullptr || text == nullptr) return;
  AppendMenuItemTextUTF8(menu, text);
  // The count is taken after the append, so it is the number of the new item.
  if (checked) CheckItem(menu, CountMenuItems(menu), true);
}

// Changes the item in place so that items named at run time share one help entry. The menu id is
// left as it is.
void RenvoiAideMenusRemplis(int16_t* menu, int16_t* item) {
  if (*menu == kMenuFenetres) {
    // With the dock active the shared entry starts at item 18: item 20 becomes 44 and item 17
    // keeps its own help. Without the dock, only items above 44 change.
    const int16_t premier = IsDockActive() ? 18 : 44;
    if (*item >= premier) *item = 44;
  } else if (*menu == 148) {
    *item = ItemAideBaseSon(*item);
  } else if (*menu == kMenuCibleClavier || *menu == kMenuCourbes) {
    // "All" or "no curve" first, then names: one entry for every name.
    if (*item > 2) *item = 2;
  } else if (*menu == kMenuChoixVue) {
    // The four standard views, then the document's views by name.
    if (*item > 5) *item = 5;
  }
}

// Only a missing 'MBAR' resource makes it fail, and that is found before the current menu bar is
// touched. The menu hook has already returned to its default by then.
bool InstalleMenus() {
  gRappelMenu = RappelChoixMenu;
  Handle bar = GetNewMBar(129);
  if (bar == nullptr) return false;
  SetMenuBar(bar);
  DisposeHandle(bar);
  for (int16_t id = 127; id <= 163; id++) {
    // Menus that the bar already brought in are skipped, so none is inserted twice. The others go
    // in with -1, the Menu Manager's position for submenus and popups outside the bar.
    if (GetMenuHandle(id) != nullptr) continue;
    if (MenuRef sub = GetMenu(id)) InsertMenu(sub, -1);
  }
  DrawMenuBar();
  LibereRessourceTypeId(FourCC("MBAR"), 129);
  // Needs all menus inserted, since it finds them by id, and must come before
  // ReordonneMenuFenetres, which carries the keys to their new places.
  InstalleRaccourcis();
  // Deletes from 28 down to 24, because going up would renumber the items still to be deleted.
  if (!PartitionMultiple())
    if (MenuRef partition = GetMenuHandle(1004))
      for (int16_t item = 28; item >= 24; item--) DeleteMenuItem(partition, item);
  if (MenuRef reglages = GetMenuHandle(1009)) {
    DeleteMenuItem(reglages, 10);
    // The separator before the script items goes while no script item follows it.
    char texte[8];
    // Eight bytes are enough, as the text is only compared with "-".
    GetMenuItemTextUTF8(reglages, CountMenuItems(reglages), texte, sizeof texte);
    if (std::strcmp(texte, "-") == 0) DeleteMenuItem(reglages, CountMenuItems(reglages));
  }
  ReordonneMenuFenetres();
  AjusteMenuPalettesDock();
  RebuildScriptCatalogue();
  return true;
}

// Looks up the item by its table number in the menu as it stands now. The rows of the Windows menu
// use items 5 and 7, which the reordering leaves in place.
bool DecritRaccourciMenu(int16_t row, char* text, char* itemText) {
  std::strcpy(text, "Ctrl+");
  itemText[0] = 0;
  if (row < 0 || row > kNbRaccourcis) return false;
  const RaccourciMenu& r = kRaccourcis[row];
  if (r.menu == -1) return false;
  MenuRef menu = GetMenuHandle(r.menu);
  if (menu == nullptr) return false;
  // Such a row is in the table but has no active key: the caller gets true, "Ctrl+" alone and an
  // empty item text.
  if ((r.shift || r.alt) && !RaccourcisEtendus()) return true;
  if (r.shift) std::strcat(text, "Shift+");
  if (r.alt) std::strcat(text, "Alt+");
  // The longest prefix, "Ctrl+Shift+Alt+", has 15 characters, so key and terminator fit well
  // within 32 bytes. Item 1 of menu 1003 gives "Ctrl+Shift+A".
  const size_t n = std::strlen(text);
  text[n] = static_cast<char>(r.key);
  text[n + 1] = 0;
  GetMenuItemTextUTF8(menu, r.item, itemText, 256);
  return true;
}

void AjouteItemMenuMarque(MenuRef menu, const char* text, char mark) {
  AjouteItemMenuApplication(menu, text, mark != 0);
}

// The list must end with a value that has bit 15 set, as nothing else stops the loop. Numbers
// beyond the end of the menu are skipped, so one list can serve menus of different lengths.
void ActiveItemsMenu(int16_t menuId, bool on, const int16_t* items) {
  MenuRef menu = GetMenuHandle(menuId);
  if (menu == nullptr || items == nullptr) return;
  for (; (*items & kFinItems) == 0; items++) {
    const int16_t item = IndexItemMenuPlateforme(menuId, *items);
    if (item < 0 || item > CountMenuItems(menu)) continue;
    if (on)
      EnableMenuItemRedraw(menu, item);
    else
      DisableMenuItemRedraw(menu, item);
  }
}

// Enables the items whatever the second argument says; it cannot disable.
void AutoriseItemsMenu(int16_t menuId, bool, const int16_t* items) { ActiveItemsMenu(menuId, true, items); }

void ActiveItemMenu(int16_t menuId, bool on, int16_t item) {
  MenuRef menu = GetMenuHandle(menuId);
  item = IndexItemMenuPlateforme(menuId, item);
  if (menu == nullptr || item < 0) return;
  if (on)
    EnableMenuItemRedraw(menu, item);
  else
    DisableMenuItemRedraw(menu, item);
}

void CocheItemMenu(int16_t menuId, int16_t item, bool on) {
  if (MenuRef menu = GetMenuHandle(menuId)) CheckItem(menu, item, on);
}

// Goes by the items present now; those added later keep their own state.
void DesactiveTousItems(MenuRef menu) {
  if (menu == nullptr) return;
  for (int16_t i = CountMenuItems(menu); i >= 1; i--) DisableMenuItem(menu, i);
}

void DecocheTousItems(MenuRef menu) {
  if (menu == nullptr) return;
  for (int16_t i = CountMenuItems(menu); i >= 1; i--) CheckItem(menu, i, false);
}

char* TexteItemMenu(int16_t menuId, int16_t item, char* buffer) {
  // Cleared first, so a missing menu gives an empty string and not old buffer contents.
  buffer[0] = 0;
  if (MenuRef menu = GetMenuHandle(menuId)) GetMenuItemTextUTF8(menu, item, buffer, 256);
  return buffer;
}

void TitreMenu(int16_t menuId, char* buffer) {
  buffer[0] = 0;
  if (MenuRef menu = GetMenuHandle(menuId)) std::snprintf(buffer, 256, "%s", menu->menuTitle);
}

// Works in place, one blank for each character, so the length stays the same: "Duo (1/2)" becomes
// "Duo  1 2)". UTF-8 text keeps its accented letters, since all bytes of a multibyte character are
// above the ASCII range.
void RemplaceCaracteresSpeciaux(char* text) {
  for (char* p = text; *p; p++)
    if (std::strchr("!(-/;<>", *p) != nullptr) *p = ' ';
}

// Returns the character code, '1' to '9', and not the number 1 to 9; this is also what
// DocumentParRaccourci expects.
int16_t RaccourciFenetreLibre() {
  for (int16_t c = '1'; c <= '9'; c++)
    if (DocumentParRaccourci(c) == nullptr) return c;
  return -1;
}

DocumentPartition* DocumentParRaccourci(int16_t key) {
  for (WindowPtr w = GetWindowListHead(); w; w = w->nextWindow)
    if (GetMagicWindow(w) == kMagicFenetreDocument)
      if (auto* doc = static_cast<DocumentPartition*>(w->refCon); doc->toucheFenetre == key) return doc;
  return nullptr;
}

WindowPtr FenetreListeeNumero(int16_t n) {
  for (WindowPtr w = GetWindowListHead(); w; w = w->nextWindow)
    if (EstFenetreListee(w) && n-- == 0) return w;
  return nullptr;
}

// doc may be null when the caller wants only the text. For a window that is no score, *doc is
// null; for a null window the text is empty as well.
bool TitreFenetrePourMenu(WindowPtr window, char* text, DocumentPartition** doc) {
  text[0] = 0;
  if (doc) *doc = nullptr;
  if (window == nullptr) return true;
  if (GetMagicWindow(window) == kMagicFenetreDocument) {
    auto* document = static_cast<DocumentPartition*>(window->refCon);
    if (doc) *doc = document;
    std::snprintf(text, 256, "%s", window->title);
    // A score window without a title shows message 246, so its menu line is not blank.
    if (text[0] == 0) std::snprintf(text, 256, "%s", GetChaineMessage(246));
    return true;
  }
  std::snprintf(text, 256, "%s", window->title);
  return true;
}

void ReconstruitMenuFenetres() {
  MenuRef menu = GetMenuHandle(kMenuListeFenetres);
  if (menu == nullptr) return;
  while (CountMenuItems(menu) > 0) DeleteMenuItem(menu, 1);
  char texte[256];
  // Asks for window 0, 1, 2 and so on until none is left, which fills the menu from front to back.
  for (int16_t n = 0;; n++) {
    WindowPtr w = FenetreListeeNumero(n);
    if (w == nullptr) break;
    if (!TitreFenetrePourMenu(w, texte, nullptr)) continue;
    // Without this, a title holding "/" or "(" could be read as menu item codes.
    RemplaceCaracteresSpeciaux(texte);
    // 9999 is past the end of the menu, so each title goes after the previous one.
    InsertMenuItemUTF8(menu, texte, 9999);
  }
  DrawMenuBar();
}

// Passing null brings the default dispatcher back.
void InstalleRappelMenu(RappelMenuProc proc) { gRappelMenu = proc ? proc : RappelChoixMenu; }

void RappelMenu(int32_t choice) { gRappelMenu(choice); }

// Only http, https and mailto addresses, a bare one taken as http: the system's opener would
// run any other scheme (file:, a desktop entry) on a text that came from a document.
void OuvreAdresseWeb(const char* text) {
  if (text == nullptr || text[0] == 0) return;
  // Longer text is cut to the 2055 bytes that fit with the terminator.
  char address[2056];
  if (std::strstr(text, "://") == nullptr && std::strncmp(text, "mailto:", 7) != 0)
    std::snprintf(address, sizeof address, "http://%s", text);
  else
    std::snprintf(address, sizeof address, "%s", text);
  if (std::strncmp(address, "http://", 7) != 0 && std::strncmp(address, "https://", 8) != 0 &&
      std::strncmp(address, "mailto:", 7) != 0)
    return;
  OpenURL(address);
}

namespace {
constexpr const char* kSiteUtilisateurs = "https://community.tessaro.org/";
std::string gSiteUtilisateurs = kSiteUtilisateurs;
void ResetSiteUtilisateurs() { gSiteUtilisateurs = kSiteUtilisateurs; }
[[maybe_unused]] const bool kSiteUtilisateursReset = RegisterStateReset(StateLayer::kUpper, ResetSiteUtilisateurs);
}  // namespace

// The pointer belongs to the stored string and holds only until the address is next set or reset.
const char* GetAdresseSiteUtilisateurs() { return gSiteUtilisateurs.c_str(); }
// Takes any text, with null stored as empty; the check is made in OuvreSiteUtilisateurs, when the
// address is used.
void SetAdresseSiteUtilisateurs(const char* address) { gSiteUtilisateurs = address != nullptr ? address : ""; }

// Stricter than OuvreAdresseWeb: one blank or control character refuses the address, and the http
// or https scheme must be written out, so nothing is prefixed and mailto is not accepted.
void OuvreSiteUtilisateurs() {
  const char* a = gSiteUtilisateurs.c_str();
  for (const char* c = a; *c != 0; ++c)
    if (static_cast<unsigned char>(*c) <= ' ') return;
  if (std::strncmp(a, "http://", 7) == 0 || std::strncmp(a, "https://", 8) == 0) OuvreAdresseWeb(a);
}

// After the login the online library window over the public space (action 1: the private one).
// Without a user-space server: "Can't connect to server".
bool ConnecteBibliothequeEnLigne(WindowPtr window, int16_t action) {
  char serveur[512];
  GetDrelServeur(serveur, sizeof serveur);
  // The server is tested before the login, so a user without one gets the message and no login
  // prompt.
  if (serveur[0] == 0) {
    AlerteTexte(window, true, GetChaineListe(6000, 1));
    return false;
  }
  // The login is tried only when no session is open; if it fails, the window is not opened and no
  // alert is shown from here.
  if (!DrelIsLoggedIn() && !DrelLogin()) return false;
  return OuvreFenetreDrel(window, action == 1);
}

// Sends nothing by itself. Without an address no form opens, while a missing subject just leaves
// that field empty.
void EnvoieCourrier(const char* address, const char* subject) {
  if (address == nullptr || address[0] == 0) return;
  // The program's mail form, addressed; the user completes and sends it, or cancels.
  DemandeCourrier demande;
  demande.recipient = address;
  demande.subject = subject != nullptr ? subject : "";
  demande.context = "Mail";
  DialogueCourrierSupport(demande);
}

bool OptionPalettesPlateforme() { return false; }
int16_t ItemChoixPlateforme(int16_t, int16_t item) { return item; }
// ActiveItemsMenu and ActiveItemMenu pass their item numbers through here and skip negative
// results, so a mapping could drop an item by returning one.
int16_t IndexItemMenuPlateforme(int16_t, int16_t item) { return item; }

// The shift is done unsigned so that a menu id with its high bit set brings no sign bits along.
// 0x03E90006 splits into menu 1001, item 6.
void DecomposeChoixMenu(int32_t choice, int16_t* menuId, int16_t* item) {
  *menuId = static_cast<int16_t>(static_cast<uint32_t>(choice) >> 16);
  *item = static_cast<int16_t>(choice & 0xFFFF);
}

// name needs at least 13 bytes, terminator included; the preferences name below needs 12.
void NomFichierPalettes(char* name) { std::strcpy(name, "Palettes.cfg"); }
void NomFichierPreferences(char* name) { std::strcpy(name, "GENERAL.CFG"); }
void PreparePreferencesPlateforme() {}
int32_t TaillePlateforme(int32_t size) { return size; }
