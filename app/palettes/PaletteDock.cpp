/*
 * Runs the docked palette bar: one static state holds the active flag, the bar, its icon resources
 * and the palette record whose window carries them. ActiveDock can save the palette layout, then
 * opens that window, builds the resources and then the bar, and DesactiveDock unwinds this and
 * writes the bar's place back to the settings. In between, the idle and click entries drive the
 * bar and keep its length fitted to the screen. Two functions at the end keep the shortened
 * windows menu and the floating menu's item numbers in step.
 */
#include "app/palettes/PaletteDock.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/palettes/EtatPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/shell/Menus.h"
#include "engine/drawing/Curseurs.h"
#include "engine/paths/Dossiers.h"
#include "engine/prefs/PrefsGenerales.h"
#include "toolkit/cache/IxelBlockCache.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

namespace {

// Menu items listed before the windows while floating.
constexpr int16_t kItemsAvantFenetres = 44;

// The bar draws from the cache, so the bar is closed before the cache is disposed. The flag goes
// up before the bar exists, so code that needs the bar tests both.
struct EtatDock {
  bool actif = false;
  DockBar* barre = nullptr;
  DockResources* cache = nullptr;
  PaletteRecord* palette = nullptr;
  uint32_t dernierTick = 0;
};
EtatDock gDock;

// Can be called with nothing built or half built, since each pointer is tested and then cleared.
// The icons are released while the resources still exist.
void LibereBarre() {
  if (gDock.barre != nullptr) CloseDockBar(gDock.barre);
  gDock.barre = nullptr;
  if (gDock.cache != nullptr) {
    DockReleaseIcons(DockCatalogue());
    DisposeDockResources(gDock.cache);
  }
  gDock.cache = nullptr;
}

// Files are left alone: a reset is no exit.
void ResetEtatDock() {
  // Must come before the assignment below, which overwrites the only pointers to the bar and
  // cache.
  LibereBarre();
  gDock = EtatDock{};
}
const bool kEtatDockReset = RegisterStateReset(StateLayer::kUpper, ResetEtatDock);

// Looked up on first use and kept; after a state reset the next call finds it again by its id.
PaletteRecord* PaletteDock() {
  if (gDock.palette == nullptr) gDock.palette = TrouvePalette(kPalDock);
  return gDock.palette;
}

// Null while the palette has no window, so callers test the result even when the dock is active.
WindowPtr FenetreDock() {
  PaletteRecord* p = PaletteDock();
  return p != nullptr && p->Fenetre != nullptr ? &p->Fenetre->window : nullptr;
}

// The raw rectangle of the screen holding (0, 0).
Rect EcranOrigine() {
  // With no screen over the origin the main screen serves, and failing that a fixed 1024 by 768
  // rectangle.
  for (GDHandle d = IxelGetDeviceList(); d != nullptr; d = GetNextDevice(d))
    if ((*d)->rect.left <= 0 && (*d)->rect.top <= 0 && (*d)->rect.right > 0 && (*d)->rect.bottom > 0) return (*d)->rect;
  const Rect* principal = GetMainScreenRect();
  return principal != nullptr ? *principal : Rect{0, 0, 768, 1024};
}

int16_t S16(int32_t v) { return static_cast<int16_t>(v); }

// A missing cache file or user folder is no error: the cache just stays as it was. The path is
// pushed first because going to the user folder changes it, so every way out from here must reach
// the pop.
void LitCacheZoom(DockResources* cache) {
  if (cache == nullptr || cache->renderCache == nullptr) return;
  PushPath("LitCacheZoomDock");
  if (VaDossierUtilisateur() == noErr) {
    if (FILE* f = OpenFileByPath(kDockZoomIconCacheFile, "rb")) {
      LitFichierCacheZoomDock(f, &cache->renderCache);
      std::fclose(f);
    }
  }
  PopPath("LitCacheZoomDock");
}

void EcritCacheZoom(DockResources* cache) {
  if (cache == nullptr || cache->renderCache == nullptr) return;
  PushPath("EcritCacheZoomDock");
  SafeReplace r{};
  // A failed write is ignored: the renderings are made again.
  if (VaDossierUtilisateur() == noErr && BeginSafeReplace(&r, kDockZoomIconCacheFile))
    FinishSafeReplace(&r, SaveBlockCache(r.file, kVersionCacheIconesDock, cache->renderCache));
  PopPath("EcritCacheZoomDock");
}

// The floating menu's item of each docked item (0 for the one the dock inserts).
std::vector<int16_t> ItemsDocke() {
  std::vector<int16_t> items;
  for (int16_t i = 1; i <= kItemsAvantFenetres; ++i) items.push_back(i);
  auto retire = [&items](int16_t position) {
    if (position >= 1 && position <= static_cast<int16_t>(items.size())) items.erase(items.begin() + (position - 1));
  };
  // Positions are removed from the highest down, so those still to go keep their original numbers.
  // The result is 1, 2, 0, 4 to 7, 25, 31 and 36 to 44: 18 items. AjusteMenuPalettesDock deletes
  // the same positions from the real menu, so the two lists must change together.
  for (int16_t i : {35, 34, 33, 32, 30, 29, 28, 27, 26}) retire(i);
  for (int16_t i = 24; i >= 8; --i) retire(i);
  retire(3);
  items.insert(items.begin() + 2, 0);
  return items;
}

}  // namespace

// The cache is passed by address because a failed load replaces it, so older copies of the pointer
// are then stale. The caller still owns and closes the file. True only when the file was read and
// a cache remains.
bool LitFichierCacheZoomDock(FILE* file, BlockCache** cache) {
  if (file == nullptr || cache == nullptr || *cache == nullptr) return false;
  const bool lu = LoadBlockCache(file, kVersionCacheIconesDock, *cache);
  if (!lu) {
    // A short or foreign file leaves the cache empty: the entries read before its fault go.
    const BlockCacheEvictProc evict = (*cache)->evict;
    // The evict procedure was copied out above because this call ends the record that holds it.
    DisposeBlockCache(*cache);
    *cache = NewBlockCache(kDockRenderCacheBytes, kDockRenderCacheEntries, evict);
  }
  // The file's limits are not taken: the cache keeps its own.
  if (*cache != nullptr) SetBlockCacheLimits(*cache, kDockRenderCacheBytes, kDockRenderCacheEntries);
  return lu && *cache != nullptr;
}

void CreePaletteDock() {
  gDock.palette = CreePalette(kPalDock, "Dock", 0, 0, 0, 0, 0, nullptr, IdlePaletteDock, nullptr, MetAJourPaletteDock,
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool IsDockActive() { return gDock.actif; }

DockBar* GetDockWindow() { return gDock.actif ? gDock.barre : nullptr; }

// Gives the window rectangle for a bar of thickness t under a menu bar of height m, and returns
// the bar's length. On a 1024 by 768 screen with m 20 and t 64, the top bar spans 20 to 84 down
// and 0 to 1022 across, length 1022; the left bar spans 20 to 766 down, length 746. The output may
// be null when only the length is wanted.
int32_t RectFenetreDock(const Rect* ecran, int16_t m, int32_t position, int32_t t, Rect* out) {
  const int32_t droite = ecran->right, bas = ecran->bottom;
  Rect r{};
  int32_t longueur = 0;
  switch (position) {
    case kDockTop:
      r = Rect{m, 0, S16(m + t), S16(droite - 2)};
      longueur = droite - 2;
      break;
    case kDockLeft:
      r = Rect{m, 0, S16(bas - 2), S16(t)};
      longueur = bas - m - 2;
      break;
    case kDockRight:
      r = Rect{m, S16(droite - t), S16(bas - 2), S16(droite)};
      longueur = bas - m - 2;
      break;
    // Any value other than top, left or right docks at the bottom.
    default:
      r = Rect{S16(bas - t), 0, S16(bas), S16(droite - 2)};
      longueur = droite - 2;
      break;
  }
  if (out != nullptr) *out = r;
  return longueur;
}

void ActiveDock(bool saveLayout) {
  if (gDock.actif) return;
  PaletteRecord* p = PaletteDock();
  if (p == nullptr) return;
  // Saved before anything is opened or moved, so the file holds the floating layout that
  // DesactiveDock loads back.
  if (saveLayout) {
    PushPath("ActiveDock");
    if (VaDossierUtilisateur() == noErr) SauveEtatPalettes(kFichierApresDock);
    PopPath("ActiveDock");
  }
  gDock.actif = true;
  const Rect ecran = EcranOrigine();
  DockSettings* s = GetDockSettings();
  // A hand-edited "DockHeight" out of the bar's range would leave no window.
  const int32_t t = std::clamp<int32_t>(s->height, kDockMinThickness, kDockMaxThickness);
  Rect r{};
  const int32_t longueur = RectFenetreDock(&ecran, GetMBarHeight(), s->position, t, &r);
  p->Position = r;
  OuvrePalette(p, false, true, true);
  WindowPtr w = FenetreDock();
  // Each failure from here on lowers the flag again and updates the menus, so no later call takes
  // the dock for active.
  if (w == nullptr) {
    gDock.actif = false;
    MetAJourMenus();
    return;
  }
  IxelSetWindowClass(w, kFloatingClass);
  MoveWindow(w, r.left, r.top, true);
  SizeWindow(w, S16(r.right - r.left), S16(r.bottom - r.top), true);
  GetMouseButtons();
  // The resources are made from the window, so it has to be open by now. Stored zoom renderings
  // are read in only when the icon cache isn't out of date.
  gDock.cache = CreeCacheIconesDock(w);
  if (!EstCacheIconesDockPerime()) LitCacheZoom(gDock.cache);
  gDock.barre = gDock.cache != nullptr ? CreeBarreDock(longueur, t, s->position, gDock.cache) : nullptr;
  if (gDock.barre == nullptr) {
    LibereBarre();
    FermePalette(p, true);
    gDock.actif = false;
    MetAJourMenus();
    return;
  }
  // The procedure is set after the bar was created, so the first placement is reported by hand
  // just below.
  SetDockGeometryProc(gDock.barre, DockWindowMoved);
  const DockGeometry place{gDock.barre->position, gDock.barre->length, gDock.barre->thickness};
  DockWindowMoved(w, nullptr, &place);
  RafraichitBarreDock(gDock.barre);
  InstalleMenus();
  for (int16_t id = 6000; id <= 6034; ++id)
    if (!EstPaletteHorsDock(id)) GetPaletteOuverte(id, 1);
  SignaleChangementDock(gDock.barre, 0, 0, 0);
  MetAJourMenus();
}

void DesactiveDock(bool restoreLayout) {
  if (!gDock.actif) return;
  DockSettings* s = GetDockSettings();
  int32_t position = s->position, epaisseur = 0;
  if (gDock.barre != nullptr) {
    // The bar's place is read before it is closed. Without a bar the thickness stays 0 and the
    // height setting is kept.
    RedimensionneBarreDock(gDock.barre, s->position, 0x8000, 0x8000);
    GetPlaceBarreDock(gDock.barre, &position, &epaisseur);
    CloseDockBar(gDock.barre);
    gDock.barre = nullptr;
  }
  if (PaletteRecord* p = PaletteDock()) FermePalette(p, true);
  // Lowered before the layout is loaded, so the palettes reopen with IsDockActive already false.
  gDock.actif = false;
  if (restoreLayout) {
    PushPath("DesactiveDock");
    if (VaDossierUtilisateur() == noErr) ChargeEtatPalettes(kFichierApresDock);
    PopPath("DesactiveDock");
    DessineControlesPalettes();
  }
  if ((position & 0x8000) == 0) s->position = position;
  if (epaisseur > 0) s->height = epaisseur;
  WriteSetupTheme();
  GetMouseButtons();
  InstalleMenus();
  MetAJourMenus();
  // The renderings are written while the cache still exists; it is disposed just after.
  EcritCacheZoom(gDock.cache);
  if (gDock.cache != nullptr) {
    DockReleaseIcons(DockCatalogue());
    DisposeDockResources(gDock.cache);
    gDock.cache = nullptr;
  }
}

bool EstFenetreDock(WindowPtr window) { return window != nullptr && gDock.actif && window == FenetreDock(); }

void CacheDock() {
  if (gDock.actif)
    if (WindowPtr w = FenetreDock()) HideWindow(w);
}

void MontreDock() {
  if (gDock.actif)
    if (WindowPtr w = FenetreDock()) IxelShowWindow(w);
}

// Counts as 0 while the window is hidden, so CacheDock gives the room back although the dock stays
// active.
int16_t EpaisseurDock() {
  WindowPtr w = FenetreDock();
  if (!gDock.actif || w == nullptr || !w->visible || gDock.barre == nullptr) return 0;
  return S16(gDock.barre->thickness);
}

// Answers from the settings, not the live bar, and so also while the dock is inactive.
void GetPlaceDock(int16_t* position, int16_t* thickness) {
  DockSettings* s = GetDockSettings();
  if (position != nullptr) *position = S16(s->position);
  if (thickness != nullptr) *thickness = S16(s->height);
}

void ClicPaletteDock(const EventRecord* event) {
  if (!gDock.actif || gDock.barre == nullptr || event == nullptr) return;
  DockMouseDown(gDock.barre, event);
  IdleBarreDock(gDock.barre);
  // Restarts the idle delay, as the bar has just had its idle pass.
  gDock.dernierTick = TickCount();
}

void IdlePaletteDock(DialogPtr) {
  if (!gDock.actif || gDock.barre == nullptr || !IsAppActive()) return;
  const uint32_t now = TickCount();
  const Rect ecran = EcranOrigine();
  DockSettings* s = GetDockSettings();
  // The setting is applied at each pass, so a changed position takes effect without reopening the
  // dock.
  RedimensionneBarreDock(gDock.barre, s->position, 0x8000, 0x8000);
  const int32_t position = gDock.barre->position;
  // The length the docking gives the edge (below the menu bar on the sides), so that a side bar
  // is not stretched under it.
  const int32_t voulue = RectFenetreDock(&ecran, GetMBarHeight(), position, gDock.barre->thickness, nullptr);
  // A wrong length, as after a change of screen size, is corrected at once; otherwise passes are
  // kept at least 6 ticks, a tenth of a second, apart. The unsigned difference stays right when
  // the tick count wraps.
  if (gDock.barre->length != voulue)
    RedimensionneBarreDock(gDock.barre, position, voulue, gDock.barre->thickness);
  else if (now - gDock.dernierTick < 6)
    return;
  gDock.dernierTick = now;
  IdleBarreDock(gDock.barre);
}

void MetAJourPaletteDock(DialogPtr) {
  if (!gDock.actif || gDock.barre == nullptr) return;
  MetAJourPaletteTimeSlider();
  RafraichitBarreDock(gDock.barre);
}

// Expects the menu in its floating numbering: run on a menu already shortened, it would delete
// other items. Deleting from the highest down keeps the remaining numbers valid, and the bounds
// tests allow for a shorter menu.
void AjusteMenuPalettesDock() {
  MenuRef menu = GetMenuHandle(kMenuWindows);
  if (!gDock.actif || menu == nullptr) return;
  for (int16_t i : {35, 34, 33, 32, 30, 29, 28, 27, 26})
    if (i <= CountMenuItems(menu)) DeleteMenuItem(menu, i);
  for (int16_t i = 24; i >= 8; --i)
    if (i <= CountMenuItems(menu)) DeleteMenuItem(menu, i);
  DeleteMenuItem(menu, 3);
  char texte[256] = "";
  if (MenuRef palettes = GetMenuHandle(kMenuPalettes)) GetMenuItemTextUTF8(palettes, kCmdPalettesResetThePalettes.item, texte, sizeof texte);
  // Inserted after item 2, so it takes the place of the item 3 just deleted. A dash stands in when
  // the text can't be read.
  InsertMenuItemUTF8(menu, texte[0] != 0 ? texte : "-", 2);
  EnableMenuItem(menu, 3);
}

// Turns a choice in the docked menu into the floating one, in place. Item 8 becomes 25, and item 3
// becomes the reset command of its own menu. Past the 18 fixed items come the windows: 19 becomes
// 19 - 18 + 44 = 45. Other menus and items below 1 are left as they are.
void ItemMenuHorsDock(int16_t* menu, int16_t* item) {
  if (!gDock.actif || menu == nullptr || item == nullptr || *menu != kMenuWindows || *item < 1) return;
  const std::vector<int16_t> items = ItemsDocke();
  const int16_t n = static_cast<int16_t>(items.size());
  if (*item > n) {
    *item = static_cast<int16_t>(*item - n + kItemsAvantFenetres);
    return;
  }
  const int16_t flottant = items[static_cast<size_t>(*item - 1)];
  if (flottant == 0) {
    *menu = kCmdPalettesResetThePalettes.menu;
    *item = kCmdPalettesResetThePalettes.item;
  } else {
    *item = flottant;
  }
}
