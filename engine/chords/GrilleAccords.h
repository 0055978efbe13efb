// Chord-symbol settings and chord grid, as far as the score model calls them.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

void ActiveReglagesAccordsPartition(PartitionHandle score);
// Index of the last chord-grid cell in use, 0 when none.
int32_t DerniereCelluleGrille(PartitionHandle score);
// The staff's part is a strum-pattern part.
bool EstPartieMotifGrattage(PorteeHandle staff);
