// The menu palette ("Menu", 6009): thirty buttons, each running a command of the menu bar
// (items 2 to 31), enabled as their menu items are.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

void InstallePaletteMenu();
// Recomputes each button's enabled flag; with a window redraws the buttons whose flag or
// picture changed (the dock passes null to refresh the flags).
void MetAJourPaletteMenu(DialogPtr window);
// Button item's current picture into the rectangle, enabled when its command can run and
// the palettes are active.
void DessineItemMenu(int16_t item, const Rect* r);
// The enabled flag of a button, recomputed.
bool IsItemMenuActif(int16_t item);
