// The mark palette: the kinds offered (every kind, the staff-settings kinds or the kinds of
// rests) as a 10-column list of icon cells in a dialog item, the icon drawing shared with the
// palettes and the Dock, and the choice of a palette kind applied to a working mark list.
#pragma once

#include <cstdint>

#include "engine/score/ObjetsPortee.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"

enum : int16_t {
  kJeuMarquesComplet = 0,
  kJeuMarquesReglages = 1,  // staff-settings mode
  kJeuMarquesSilences = 2,  // rests, unless every mark is allowed on rests
};

// The full set: 195 kinds; the kind at index i, -1 outside 0..194.
int16_t NbTypesMarques();
int16_t GetTypeMarqueIndex(int32_t i);
// The size and kinds of a set.
int16_t NbTypesJeuMarques(int16_t jeu);
int16_t GetTypeJeuMarques(int16_t jeu, int32_t i);
// The set for the working symbol: staff settings, a rest (the preference AllEffectsOnRests
// off) or the full set.
int16_t JeuMarquesPour(bool modeReglages, bool silence);

// The palette list in the dialog item: square cells of (item width - 16) / 10 pixels, 10
// columns, as many rows as the set needs; null when it cannot be made.
ListHandle CreePaletteMarques(DialogPtr dialog, int16_t item, int16_t jeu);
void DetruitPaletteMarques();
ListHandle GetPaletteMarques();
int16_t GetJeuPaletteMarques();
// The kind of a cell of the set in use (-1 past its end), of the selected cell (-1 none).
int16_t GetTypeMarqueCellule(int32_t cell);
int16_t GetTypeMarqueChoisi();
// Selects the first cell of the kind; in the rests' set a kind it lacks brings the full set.
void SelectTypeMarque(int16_t kind);
// A click in the palette; true for a double click.
bool ClicPaletteMarques(Point where, uint16_t modifiers);

// A cell: the kind's icon, or the window background past the set's end.
void DessineCellulePaletteMarques(int32_t index, const Rect* r, bool selected);
// The icon drawn at four times the rectangle into an offscreen, then reduced into it.
void DessineIconeMarque(int16_t kind, const Rect* r, bool selected, bool corners, bool background,
                        int16_t sizePercent);
// The icon at the given size into the current port, centred on the rectangle.
void DessineMarqueIcone(int16_t kind, const Rect* r, bool selected, bool corners, bool background,
                        int16_t sizePercent);

// The mark toggling's test before a kind is toggled: always 1.
int16_t ToujoursVrai(int16_t kind);

// A palette kind chosen for row `row` of the working object's marks (the row after the last
// is the "+" row): the "+" row with a kind of 1 or more adds a mark of that kind (its effect on
// the symbol and the user's defaults applied) and selects it; a mark row takes the kind, or
// kind 0 removes it. The slot's summary flags follow. Returns the row now selected.
int32_t ChoisitTypeMarqueLigne(ObjetPortee* o, EvenementRecord* events, int32_t n, int32_t count,
                               int32_t row, int16_t kind);
