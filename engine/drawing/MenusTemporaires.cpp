/*
 * Builds short-lived popup menus at the mouse, runs them and returns the chosen item number, 0
 * when nothing is chosen. The Popup functions hand PopupSouris a filling callback; it creates the
 * menu with NewPopupTemp, fills it, tracks it with TrackPopupTemp and destroys it with
 * DisposePopupTemp. The id, anchor, row height and item flags sit in file-wide state, so one popup
 * is handled at a time. Items to check or disable can be queued beforehand and are consumed by
 * AppliqueListesItems during filling. The rest draws item texts and installs menu help handlers.
 */
#include "engine/drawing/MenusTemporaires.h"

#include <algorithm>
#include <cstring>

#include "engine/drawing/Curseurs.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/StringLists.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/windows/IxelScreen.h"

namespace {
constexpr int32_t kNbFlags = 1024;
constexpr int16_t kEvenementOuverture = 4;
constexpr int16_t kEvenementSurvol = 6;

struct EtatPopup {
  int16_t idPopup = 0;
  // Written when an item is chosen; a cancelled popup leaves the previous value in place.
  int16_t menuChoix = 0;
  int16_t hauteurLigne = 0;
  int16_t haut = 0;
  Rect ancre = {0, 0, 0, 0};
};
EtatPopup gEtatPopup;
void ResetEtatPopup() { gEtatPopup = EtatPopup{}; }
// Initialising this constant registers the reset at start-up; its value is not needed afterwards.
[[maybe_unused]] const bool kEtatPopupReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatPopup);

// One byte per item, item n at index n - 1, nonzero while enabled. It lives from NewPopupTemp to
// DisposePopupTemp.
uint8_t* gFlags = nullptr;
Handle gCoches = nullptr;
Handle gInactifs = nullptr;

// The count is the resource's first two bytes, high byte first: 0x01 0x2C gives 300. A missing,
// unloaded or too short resource counts as empty.
int16_t NbChaines(int16_t listId) {
  Handle h = GetResource(FourCC("STR#"), listId);
  if (h == nullptr || *h == nullptr || IxelGetHandleSize(h) < 2) return 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  return static_cast<int16_t>((p[0] << 8) | p[1]);
}

// Creates the list on first use, then appends the number as two raw bytes, so an item count is the
// handle size divided by 2. Without memory the number is dropped.
void AjouteNumero(Handle* liste, int16_t n) {
  if (*liste == nullptr) *liste = IxelNewHandle(0, FourCC("ichk"));
  if (*liste != nullptr) IxelPtrAndHand(&n, *liste, sizeof n);
}

void Vide(Handle* liste) {
  if (*liste != nullptr) IxelDisposeHandle(*liste);
  *liste = nullptr;
}

// The popup's flags and item lists left by an unfinished popup are freed.
void ResetListesPopup() {
  if (gFlags != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gFlags));
  gFlags = nullptr;
  Vide(&gCoches);
  Vide(&gInactifs);
}
[[maybe_unused]] const bool kListesPopupReset = RegisterStateReset(StateLayer::kEngine, ResetListesPopup);

// Items outside 1 to 1024 are ignored, so a longer menu cannot write past the table.
void MetFlag(int16_t n, uint8_t valeur) {
  if (gFlags != nullptr && n >= 1 && n <= kNbFlags) gFlags[n - 1] = valeur;
}

// Appends the strings of the list; the count.
template <typename Marque>
int16_t AjouteChaines(MenuRef menu, int16_t listId, Marque marque, int16_t limite = 0x7FFF) {
  // A count with its high bit set comes out negative, and the loop then adds nothing.
  int16_t n = std::min(NbChaines(listId), limite);
  for (int16_t i = 1; i <= n; i++) {
    char texte[766];
    GetIndStringUTF8(texte, listId, i);
    AjouteItemMenu(menu, texte, marque(i));
  }
  return n;
}

// Measures the items of source when given, else the strings of listId, in the interface font at
// size 9. The port's font and size are put back before returning. With the 16 pixel margin and the
// floor of 100, a widest text of 70 gives 100 and one of 120 gives 136.
int16_t LargeurTextes(MenuRef source, int16_t listId) {
  int16_t police = GetPortTextFont(), taille = GetPortTextSize();
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  int32_t large = 0;
  int16_t n = source ? CountMenuItems(source) : NbChaines(listId);
  for (int16_t i = 1; i <= n; i++) {
    char texte[766];
    if (source)
      GetMenuItemTextUTF8(source, i, texte, sizeof texte);
    else
      GetIndStringUTF8(texte, listId, i);
    int16_t w = TextWidth(texte, 0, static_cast<int16_t>(std::strlen(texte)));
    if (w > large) large = w;
  }
  TextFont(police);
  TextSize(taille);
  large += 16;
  return static_cast<int16_t>(large < 100 ? 100 : large);
}

// The steps every popup at the mouse follows.
template <typename Remplit>
int16_t PopupSouris(int16_t id, int16_t largeur, int16_t suivi, Remplit remplit) {
  Point souris;
  GetMouse(&souris);
  LocalToGlobal(&souris);  // popups open at screen positions
  Rect ancre{static_cast<int16_t>(souris.v + 4), static_cast<int16_t>(souris.h + 4),
             static_cast<int16_t>(souris.v + 64), static_cast<int16_t>(souris.h + 4 + largeur)};
  MenuRef menu = NewPopupTemp(&ancre, id);
  if (menu == nullptr) return 0;
  // Filling comes before tracking because TrackPopupTemp measures the menu's height to place it,
  // and after NewPopupTemp because disabling an item writes to the flags allocated there.
  remplit(menu);
  InsertMenu(menu, -1);
  int16_t choix = TrackPopupTemp(menu, suivi);
  DisposePopupTemp(menu);
  ActualiseCurseurVue();
  return choix;
}

// Packs the menu id in the high word and the item in the low word: menu 3, item 5 gives 196613.
// Returning "not handled" lets the toolkit carry on with its own processing of the event.
OSErr SurvolMenu(MenuRef menu, int16_t, int16_t item, void*) {
  EngineAideMenuPalette(static_cast<int32_t>(GetMenuID(menu)) * 65536 + item);
  return kEventNotHandledErr;
}

// Same packing as SurvolMenu with item 0, which stands for the menu as a whole.
OSErr OuvertureMenu(MenuRef menu, int16_t, int16_t, void*) {
  EngineAideMenuPalette(static_cast<int32_t>(GetMenuID(menu)) * 65536);
  return kEventNotHandledErr;
}

struct Etiquette {
  const char* texte;
  bool theme;
};

void DessineEtiquette(const Rect* r, void* user) {
  const Etiquette* e = static_cast<const Etiquette*>(user);
  if (e->theme) {
    DrawThemeTextBoxUTF8(e->texte, 0, 0, false, r, 0);
    return;
  }
  TextFont(GetInterfaceFontNum());
  FontInfo fi;
  GetFontInfo(&fi);
  // Centres the ascent-to-descent span on the rectangle: top 10, bottom 30, ascent 9 and descent 3
  // give a baseline of 23, so the text covers 14 to 26 around the middle, 20.
  int16_t base = static_cast<int16_t>((r->top + r->bottom + fi.ascent - fi.descent) / 2);
  MoveTo(static_cast<int16_t>(r->left + 4), base);
  IxelDrawText(e->texte, 0, static_cast<int16_t>(std::strlen(e->texte)));
}

bool Cache(const Rect* r) { return r->left > 15999; }
}  // namespace

MenuRef NewPopupTemp(const Rect* anchor, int16_t id) {
  // without ports, local and global coordinates are the same
  gEtatPopup.ancre = anchor ? *anchor : Rect{0, 0, 0, 0};
  MenuRef menu = NewMenu(id, "");
  if (menu == nullptr) return nullptr;
  InsertMenu(menu, -1);
  // DisposePopupTemp takes the menu out of the list by this id, so it must still belong to the
  // popup being disposed.
  gEtatPopup.idPopup = id;
  const ReglagesInterface* ri = GetReglagesInterface();
  int16_t police = GetPortTextFont(), taille = GetPortTextSize();
  TextFont(ri->themeStyle == 5 ? GetInterfaceFontNum() : ri->font);
  TextSize(ri->size);
  TextFace(ri->face);
  FontInfo fi;
  GetFontInfo(&fi);
  // The row height is measured in the menu's own font, set just for this; TrackPopupTemp uses it
  // as its step when moving the menu up.
  gEtatPopup.hauteurLigne = static_cast<int16_t>(fi.ascent + fi.descent + fi.leading);
  TextFont(police);
  TextSize(taille);
  TextFace(0);
  InstalleAideSurvolMenu(menu);
  SetMenuSystemFont(menu, 10);
  if (gFlags != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gFlags));
  gFlags = reinterpret_cast<uint8_t*>(IxelNewPtr(kNbFlags, FourCC("tboo")));
  // Items start enabled. If the allocation failed, EstItemPopupActif answers false for all of
  // them.
  if (gFlags != nullptr) std::memset(gFlags, 1, kNbFlags);
  return menu;
}

MenuRef NewPopupTempSouris() {
  Point souris;
  GetMouse(&souris);
  LocalToGlobal(&souris);  // popups open at screen positions
  Rect r{souris.v, souris.h, souris.v, static_cast<int16_t>(souris.h + 40)};
  return NewPopupTemp(&r, 0);
}

int16_t TrackPopupTemp(MenuRef menu, int16_t item) {
  if (menu == nullptr) return 0;
  Rect ecran;
  GetScreenRect(&ecran);
  Point souris;
  GetMouse(&souris);
  LocalToGlobal(&souris);  // popups open at screen positions
  int16_t haut = souris.v;
  // A step of at least 1 guarantees that the loop below ends.
  int16_t pas =
      static_cast<int16_t>(gEtatPopup.hauteurLigne + 2 > 1 ? gEtatPopup.hauteurLigne + 2 : 1);
  CalcMenuSize(menu);
  // Raises the menu row by row until it fits above the screen's bottom or reaches its top. With a
  // bottom of 600, a menu 200 high, the mouse at 450 and a step of 16, it stops at 386, the first
  // position not past 400.
  while (haut + menu->menuHeight > ecran.bottom && haut > ecran.top) {
    haut = static_cast<int16_t>(haut - pas);
    if (haut < ecran.top) haut = ecran.top;
    CalcMenuSize(menu);
  }
  if (item > 0) CheckItem(menu, item, true);
  gEtatPopup.haut = haut;
  GrafPtr port;
  GetPort(&port);
  // The top comes from the mouse and the loop above, but the left edge comes from the anchor given
  // to NewPopupTemp. The menu opens on the current item, or on the first when there is none.
  int32_t r = PopUpMenuSelect(menu, haut, gEtatPopup.ancre.left, item > 0 ? item : 1);
  SetPort(port);
  if (r <= 0) return 0;
  // The high word is the id of the menu chosen from, the low word the item: 196613 is menu 3, item
  // 5.
  gEtatPopup.menuChoix = static_cast<int16_t>(r >> 16);
  return static_cast<int16_t>(r & 0xFFFF);
}

// Frees the flags too, so EstItemPopupActif must be asked before this call; afterwards it answers
// false.
void DisposePopupTemp(MenuRef menu) {
  DeleteMenu(gEtatPopup.idPopup);
  DisposeMenu(menu);
  if (gFlags != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gFlags));
  gFlags = nullptr;
}

int16_t GetMenuChoixPopup() { return gEtatPopup.menuChoix; }

bool EstItemPopupActif(MenuRef, int16_t n) {
  return gFlags != nullptr && n >= 1 && n <= kNbFlags && gFlags[n - 1] != 0;
}

// Updates the toolkit's menu and the flag table together; disabling an item directly would leave
// EstItemPopupActif answering true.
void DesactiveItemMenu(MenuRef menu, int16_t n) {
  DisableMenuItem(menu, n);
  MetFlag(n, 0);
}

void DesactiveDernierItemMenu(MenuRef menu) { DesactiveItemMenu(menu, CountMenuItems(menu)); }

void FondPopup() {
  RGBColor c{0xFFFF, 0x6DF9, 0xACC7};
  RGBBackColor(&c);
}

int16_t GetHautPopup() { return gEtatPopup.haut; }
int16_t GetHauteurLignePopup() { return gEtatPopup.hauteurLigne; }

int16_t AjouteListeChainesMenu(MenuRef menu, int16_t listId, int16_t current) {
  return AjouteChaines(menu, listId, [current](int16_t i) { return i == current; });
}

int16_t AjouteListeChainesMenuMasque(MenuRef menu, int16_t listId, int16_t current, uint32_t mask) {
  int16_t n = AjouteListeChainesMenu(menu, listId, current);
  // Item i follows bit i - 1: a mask of 5 leaves items 1 and 3 enabled. Items past 32 have no bit
  // and are disabled, which also avoids a shift wider than the mask.
  for (int16_t i = 1; i <= n; i++)
    if (i > 32 || (mask & (1u << (i - 1))) == 0) DesactiveItemMenu(menu, i);
  return n;
}

int16_t AjouteListeChainesMenuCoches(MenuRef menu, int16_t listId, uint32_t mask) {
  return AjouteChaines(menu, listId, [mask](int16_t i) { return i <= 32 && (mask & (1u << (i - 1))) != 0; });
}

// An empty or missing list gives 0 instead of the minimum of 100 from LargeurTextes.
int16_t LargeurListeChaines(int16_t listId) {
  if (NbChaines(listId) == 0) return 0;
  return LargeurTextes(nullptr, listId);
}

// Queues an item number before the popup exists; repeated calls add up until AppliqueListesItems
// consumes them.
void CochePopupSuivant(int16_t n) { AjouteNumero(&gCoches, n); }
void VideListeItemsCoches() { Vide(&gCoches); }
void AjouteItemMenuInactif(int16_t n) { AjouteNumero(&gInactifs, n); }
void VideListeItemsInactifs() { Vide(&gInactifs); }

// Must run once the items are in the menu, since the queued numbers refer to them. Both lists are
// emptied afterwards, so they affect a single popup. The handle is dereferenced again on each
// pass, so no pointer into it is held across a toolkit call.
void AppliqueListesItems(MenuRef menu) {
  if (gCoches != nullptr) {
    int32_t n = IxelGetHandleSize(gCoches) / 2;
    for (int32_t i = 0; i < n; i++) CheckItem(menu, reinterpret_cast<int16_t*>(*gCoches)[i], true);
  }
  VideListeItemsCoches();
  if (gInactifs != nullptr) {
    int32_t n = IxelGetHandleSize(gInactifs) / 2;
    for (int32_t i = 0; i < n; i++) DesactiveItemMenu(menu, reinterpret_cast<int16_t*>(*gInactifs)[i]);
  }
  VideListeItemsInactifs();
}

void EffaceMarquesMenu(MenuRef menu, bool checks, bool styles) {
  for (int16_t i = 1; i <= CountMenuItems(menu); i++) {
    if (checks) CheckItem(menu, i, false);
    if (styles) SetItemStyle(menu, i, 0);
  }
}

int16_t PopupListeChaines(int16_t listId, int16_t currentOrFlags) {
  int16_t courant = static_cast<int16_t>(currentOrFlags & 0x7FFF);
  // The high bit keeps the item checked but opens the menu at its first row: 0x8003 checks item 3
  // and tracks with 0, while plain 3 checks it and opens on it.
  bool sansCourant = (currentOrFlags & 0x8000) != 0;
  return PopupSouris(listId, LargeurListeChaines(listId), sansCourant ? 0 : courant, [&](MenuRef m) {
    AjouteListeChainesMenu(m, listId, courant);
    AppliqueListesItems(m);
  });
}

// Offers at most count strings, fewer when the list is shorter; a count of zero or less returns 0
// without opening anything.
int16_t PopupListeChainesPremieres(int16_t listId, int16_t current, int16_t count) {
  if (count <= 0) return 0;
  return PopupSouris(listId, LargeurListeChaines(listId), current, [&](MenuRef m) {
    AjouteChaines(m, listId, [current](int16_t i) { return i == current; }, count);
    AppliqueListesItems(m);
  });
}

int16_t PopupListeChainesMasque(int16_t listId, int16_t current, uint32_t mask) {
  return PopupSouris(listId, LargeurListeChaines(listId), current > 0 ? current : 1, [&](MenuRef m) {
    AjouteListeChainesMenuMasque(m, listId, current, mask);
    AppliqueListesItems(m);
  });
}

int16_t PopupListeChainesCoches(int16_t listId, uint32_t mask) {
  return PopupSouris(listId, LargeurListeChaines(listId), 0, [&](MenuRef m) {
    AjouteListeChainesMenuCoches(m, listId, mask);
    AppliqueListesItems(m);
  });
}

int16_t PopupListeChainesOctet(int16_t listId, uint32_t mask) {
  // Only the low eight bits count: 0x1FF becomes 0xFF, so items 1 to 8 are checked and item 9 is
  // not.
  return PopupListeChainesCoches(listId, mask & 0xFF);
}

int16_t PopupCopieMenu(int16_t menuId) {
  MenuRef source = GetMenuHandle(menuId);
  // A missing source menu returns -1, distinct from the 0 of a popup closed without a choice.
  if (source == nullptr) return -1;
  // The copy takes id 0: under the source's id, taking it out of the list would
  // take the source menu out instead.
  return PopupSouris(0, LargeurTextes(source, 0), 0, [&](MenuRef m) {
    for (int16_t i = 1; i <= CountMenuItems(source); i++) {
      char texte[256];
      GetMenuItemTextUTF8(source, i, texte, sizeof texte);
      InsertMenuItemText(m, texte, CountMenuItems(m));
      // Copies the disabled state through DesactiveItemMenu so that the popup's flags match the
      // source menu.
      if (!IsMenuItemEnabled(source, i)) DesactiveItemMenu(m, i);
    }
  });
}

void DessineTexteItem(const Rect* r, const char* text, int16_t value, bool themeText) {
  if (r == nullptr || Cache(r)) return;
  ThemeButtonState etat{value, 0, static_cast<int16_t>(IsRedessinSurvolControle() ? 192 : 128)};
  Etiquette e{text ? text : "", themeText};
  // The label is a local that borrows the caller's text, so it is valid just for the duration of
  // this draw call.
  DrawThemeButtonWithState(r, 5, &etat, DessineEtiquette, &e);
}

void DessineTexteThemeCentre(const Rect* r, const char* text) {
  if (r == nullptr || text == nullptr) return;
  FontInfo fi;
  GetFontInfo(&fi);
  int16_t h = static_cast<int16_t>(fi.ascent + fi.descent);
  Rect c = *r;
  // Centres a box one text line high: top 10, bottom 40 and a line of 12 give 19 to 31. The height
  // comes from the port's current font, which the caller must have set.
  c.top = static_cast<int16_t>(r->top + (r->bottom - r->top - h) / 2);
  c.bottom = static_cast<int16_t>(c.top + h);
  DrawThemeTextBox(text, 0, 0, false, &c, 0);
}

void SetTexteItemMenuCF(MenuRef menu, const char* utf8, int16_t n) {
  InsertMenuItemTextWithCFString(menu, utf8, n, 0, 0);
}

void InstalleAideSurvolMenu(MenuRef menu) {
  InstallMenuEventHandler(menu, kEvenementSurvol, SurvolMenu, nullptr);
}

void InstalleGestionMenu(int16_t menuId) {
  MenuRef menu = GetMenuHandle(menuId);
  if (menu == nullptr) return;
  InstallMenuEventHandler(menu, kEvenementOuverture, OuvertureMenu, nullptr);
  InstalleAideSurvolMenu(menu);
}

bool EstItemPreferences(int16_t menuId, int16_t item) {
  MenuRef m = nullptr;
  int16_t i = 0;
  // The found menu and item are compared only if the lookup succeeds, so the null menu is never
  // queried.
  return FindMenuCommand(FourCC("pref"), &m, &i) && GetMenuID(m) == menuId && i == item;
}
