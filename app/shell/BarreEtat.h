// The score window's bottom-bar helpers: engraved labels, the page counter and the popup of
// menu-bar commands.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The text in the interface font at size 9, engraved (a white and a light pass under the
// dark one, and icon 845 at the right with the icon flag) or plain grey.
void DessineLibelleGrave(const char* text, const Rect* r, bool engraved, bool withIcon);
// The number in a framed white box and "/total" engraved in the last boxWidth pixels.
void DessineCompteurPages(const Rect* r, int32_t number, int32_t total, int16_t boxWidth, bool active);
// A popup of the listed menu items (pairs of menu id and item, ended by a menu id of 0 or
// less) above the point; the chosen one runs through the command dispatcher.
void PopupCommandes(Point at, const int16_t* pairs);
