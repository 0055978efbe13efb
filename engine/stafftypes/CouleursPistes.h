// Track colours of piano-roll groups: the table of note fill and label pairs and their
// assignment to the tracks of a group.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

constexpr int32_t NbCouleursPistes = 24;
// Note fill and label colour, packed 0xRRGGBB.
struct CouleurPiste {
  uint32_t fond;
  uint32_t texte;
};
extern const CouleurPiste TableCouleursPistes[NbCouleursPistes];

// The first pair whose fill no staff of the group has as its track colour; when every pair
// is in use, the staff's place in its group modulo the table's size.
int32_t CherchePaireCouleurLibre(PorteeHandle staff);
// The staff takes the first free pair (only when the group head has automatic colours).
void AttribueCouleurPiste(PorteeHandle staff);
// Each track of the group in turn, from the head, takes the first free pair.
void AttribueCouleursGroupe(PorteeHandle staff);

// Gives a menu item a swatch of the staff's colour.
void SetItemMenuCouleurPortee(void* menu, int16_t item, PorteeHandle staff);
