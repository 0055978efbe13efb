// The dock palette ("Dock", 6031): the palettes gathered in a bar along one edge of the main
// screen, the switch between floating and docked with its two files (PalettesAfterDock.cfg,
// DockZoomIconCache.dat), which palettes keep a window of their own while docked, the dock's
// place and thickness, and the Windows menu while docked. The bar is the Dock of Dock.h; the
// names below are the ones the dock palette calls it by.
#pragma once

#include <cstdint>
#include <cstdio>

#include "app/palettes/Dock.h"
#include "app/palettes/DockIcons.h"
#include "app/palettes/DockLayout.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/windows/IxelWindows.h"

constexpr const char* kFichierApresDock = "PalettesAfterDock.cfg";
// The format word of DockZoomIconCache.dat: a file of another one is not read.
constexpr int32_t kVersionCacheIconesDock = 7;

// ---- The bar's operations --------------------------------------------------------------------

inline DockResources* CreeCacheIconesDock(WindowPtr window) {
  return NewDockResources(window, DockGroupDefs(), DockSectionDefs(), DockCatalogue(), DockAnimDefs());
}
// True when the icons were read again from their pictures: the sized renderings kept are stale.
inline bool EstCacheIconesDockPerime() { return DockIconCacheChanged(); }
inline DockBar* CreeBarreDock(int32_t length, int32_t thickness, int32_t position, DockResources* cache) {
  return NewDockBar(length, thickness, position, cache);
}
inline void RafraichitBarreDock(DockBar* bar) { DockRedraw(bar); }
inline void IdleBarreDock(DockBar* bar) { DockTrack(bar); }
// Length or thickness with bit 15 set keeps the bar's own.
inline void RedimensionneBarreDock(DockBar* bar, int32_t position, int32_t length, int32_t thickness) {
  DockSetGeometry(bar, position, length, thickness);
}
inline void GetPlaceBarreDock(DockBar* bar, int32_t* position, int32_t* thickness) {
  DockGetGeometry(bar, position, thickness);
}
inline void TexteDock(DockBar* bar, const char* text) { DockShowMessage(bar, text); }
// Every palette's icons brought up to date (the bar rebuilt where one's availability changed).
inline void SignaleChangementDock(DockBar*, int16_t, int16_t, int16_t) { DockSyncPalette(-1, true); }

// Reads DockZoomIconCache.dat into the cache (version 7, each length checked against the bytes
// left); a short or foreign file leaves the cache empty and answers false. The cache keeps its
// own limits.
struct BlockCache;
bool LitFichierCacheZoomDock(FILE* file, BlockCache** cache);

// ---- The dock palette --------------------------------------------------------------------------

// Registers the palette (id 6031, no options).
void CreePaletteDock();
// The bar's window and length for an edge (0 top, 1 left, 2 right, any other bottom) of a
// screen under a menu bar of that height, at that thickness; the length.
int32_t RectFenetreDock(const Rect* screen, int16_t menuBar, int32_t position, int32_t thickness, Rect* out);
// Gathers the palettes in the dock (with saveLayout the floating layout is written to
// PalettesAfterDock.cfg first); nothing when docked.
void ActiveDock(bool saveLayout);
// Sends them back (with restoreLayout the layout is read back from PalettesAfterDock.cfg), keeps
// the bar's place and thickness in the preferences and writes DockZoomIconCache.dat; nothing
// when floating.
void DesactiveDock(bool restoreLayout);
bool EstFenetreDock(WindowPtr window);
// When docked, hides or shows the dock's window (printing and exports).
void CacheDock();
void MontreDock();
// The bar's thickness while docked with its window shown, else 0.
int16_t EpaisseurDock();
// "DockPosition" and "DockHeight" (each output may be null).
void GetPlaceDock(int16_t* position, int16_t* thickness);
// A press in the dock's window goes to the bar.
void ClicPaletteDock(const EventRecord* event);
// The palette's idle step and refresh.
void IdlePaletteDock(DialogPtr window);
void MetAJourPaletteDock(DialogPtr window);

// ---- The Windows menu while docked -------------------------------------------------------------

// Docked: the Windows menu (1006) loses the palettes' items and gains "Reset the palettes" after
// item 2. Called by the menu set-up.
void AjusteMenuPalettesDock();
// The (menu, item) a Windows menu item stands for while docked: the floating menu's item, or the
// palettes menu's for the item the dock inserted; as given when floating or for other menus.
void ItemMenuHorsDock(int16_t* menu, int16_t* item);
