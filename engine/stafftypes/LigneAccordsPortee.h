// A staff's two text lines as the clicks see them, and the chord-name line's section of the
// staff popup menu.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct MenuRecord;

// Kind 1 the sung-lyrics line, kind 2 the chord-name line: non-zero while the staff has the
// line and shows it.
uint8_t LigneTexteVisible(PorteeHandle staff, int32_t kind);
// As LigneTexteVisible, but an automatic chord-name line cannot be clicked into.
uint8_t LigneTexteCliquable(PorteeHandle staff, int32_t kind);

// Items in the chord-name line's section of the staff popup menu.
constexpr int32_t kItemsMenuAccords = 10;
// Appends the section's ten items, enabled and checked for the staff.
void AjouteItemsMenuAccords(PorteeHandle staff, MenuRecord* menu);
// Item n of the section (1 for its first): items 1 to 9 run their command, true; a larger
// number is lowered by the section's ten items, false, for the staff kind's own items.
bool CommandeMenuAccords(PorteeHandle staff, int32_t* item);
