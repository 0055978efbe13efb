// Texts drawn in the cells of the rhythm matrix.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// The rhythm pattern's name and the measure's place in it; empty strings when the score
// has no pattern.
void EtiquetteRangeeRythme(PartitionHandle score, Handle list, int32_t range, int32_t measure,
                        char* name, char* position);
