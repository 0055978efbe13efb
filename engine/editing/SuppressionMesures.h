// Removing whole measures.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Removes n measures from `first` on staves firstStaff..lastStaff: their symbols go and
// the measures leave the table; the selection's end moves back by the time removed.
// `contenu` names the other per-measure objects to take along, `signatures` the time
// signatures.
void SupprimeMesures(PartitionHandle score, int16_t first, int16_t n, int16_t firstStaff,
                     int16_t lastStaff, uint16_t contenu, bool signatures);
