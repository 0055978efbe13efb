// Growth of the measure table.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Appends n entries to the score's table; 0 when the handle cannot grow.
int16_t AjouteEntreesTableMesures(PartitionHandle score, int16_t n);
// Appends n measures (in every view) and marks the layout stale; returns 1.
int16_t AjouteMesuresFin(PartitionHandle score, int16_t n);
