// The bar ruler's popups and its bar spacing dialog, as the ruler's hooks call them.
#pragma once

#include "engine/hooks/RappelsModules.h"

// Tracks the popup at a window point of the current port; the chosen item, kItemSousMenuRegle
// + k for item k of the passes submenu, 0 for none.
int16_t PopupRegleMesures(DocumentPartition* doc, Point where, const PopupRegle* popup);
// Runs dialog 1133 on the values; false when cancelled.
bool DialogueEspacementMesure(DocumentPartition* doc, ValeursMesureRegle* values);
