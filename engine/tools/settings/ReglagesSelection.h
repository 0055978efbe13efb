// The clef and key changes of a range selection: cleared, copied to the scrap as 'Arma' and
// pasted back at the paste position (a measure split where an entry falls inside one).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Removes the key and clef changes at the selected measures after the first, on the
// selected staves shown in the view.
void SupprimeChangementsSelection(PartitionHandle score);
// Puts the selected staves' settings entries of the range on the scrap; nothing when no
// staff qualifies.
void CopieReglagesSelection(PartitionHandle score);
// Pastes the scrap's entries from the paste position on: the selection start plus the stored
// length plus 1 when an entry was pasted, else 0. A damaged or foreign scrap pastes nothing.
int32_t ColleReglages(PartitionHandle score);
