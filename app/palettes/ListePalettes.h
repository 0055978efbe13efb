// The palette list: each floating palette's record (its id, window, item states and click),
// the microtonal palette's effect number, the mark tables of the mark palettes and the
// docked state of the palettes (the Dock window).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/windows/IxelWindows.h"

struct DockBar;

struct PaletteRecord;
// The state of an item: -1 disabled, 0 plain, n > 0 selected with value n - 1.
typedef int16_t (*EtatItemProc)(PaletteRecord* palette, int16_t item);
typedef void (*ClicItemProc)(WindowPtr window, int16_t item);

struct PaletteRecord {
  int16_t id;
  WindowPtr window;
  int16_t visibleItems;    // items above it lie outside the visible area; 0 none
  uint64_t disabledItems;  // bit n: item n disabled
  EtatItemProc etatItem;   // null: every item reports 0
  ClicItemProc clicItem;
  PaletteRecord* next;
};

// Puts the record at the front of the list / takes it out.
void AjoutePaletteListe(PaletteRecord* palette);
void RetirePaletteListe(PaletteRecord* palette);
PaletteRecord* TrouvePalette(int16_t id);
// -2 outside the visible area, -1 disabled, else the state callback's value (0 without one).
int16_t EtatItemPalette(PaletteRecord* palette, int16_t item);
int16_t GetEffetMicrotonal();
void SetEffetMicrotonal(int16_t effect);
// Recomputes which edit actions are available for the front window.
void MetAJourEtatsActions(void* window);
// The mark kinds of the cells of mark palette 6013, 6014, 6015 or 6034; null for other ids.
const int16_t* GetMarquesPalette(int16_t paletteId);
// Six dots at fixed fractions of the rectangle, the mode's in red, the others in blue.
void DessineModeMicrotonal(const Rect* r, int16_t mode);
// A mark of that kind centred in the rectangle through the mark drawing, in the current port.
void DessineMarque(int16_t kind, const Rect* r, int16_t flag, int16_t h, int16_t v, int16_t scale);

// The docked bar while the palettes are docked, else null.
DockBar* GetDockWindow();
// The docked bar's thickness while the Dock window is shown, else 0.
int32_t GetDockThickness();
// Gathers the palettes in the Dock window along the edge of "DockPosition" / sends them back
// to their own windows.
void DockePalettes();
void DedockePalettes();
void ResetListePalettes();
