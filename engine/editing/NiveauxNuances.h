// Fixed-level dynamics kinds and the initial state of a dynamics record by kind.
#pragma once

#include <cstdint>

struct NuanceRecord;

// The fixed-level kind (3..17) of a level in percent of velocity 64; 10 above the last
// level of the table.
int32_t NuanceDeNiveau(int32_t level);
// Clears the record and sets it up for the kind.
void InitNuance(NuanceRecord* record, int32_t kind);
