// Fixed-level dynamics kinds and the initial state of a dynamics record by kind.
#pragma once

#include <cstdint>

struct NuanceRecord;

// The fixed-level kind (3..17): the first whose level in the preferences' table is at least
// `level`; 10 above every level of the table.
int32_t TypeNuancePourNiveau(int32_t level);
// The table level of kinds 3..17; 100 for any other kind.
int32_t NiveauTypeNuance(int32_t kind);
// Clears the record and sets the defaults of the kind.
void InitNuance(NuanceRecord* record, int32_t kind);
// Only the kind's own defaults (levels, tempo fields, curve points and scale).
void InitNiveauNuance(NuanceRecord* record);
