// Microtonal accidental kinds and ids.
#pragma once

#include <cstdint>

// The microtonal accidental kinds in their list order; the list ends with -1.
extern const int16_t kListeAlterations[];
// Number of kinds in the list (the -1 excluded).
int32_t NbAlterations();
// Place of the kind in the list, or -1.
int32_t IndexAlteration(int32_t kind);

// True for the ids 1000 to 1357.
bool IsIdMicrotonal(int32_t id);
// Nominal deviation in cents of microtonal accidental k (id - 1000); 0 outside the list.
int16_t CentsAlteration(int32_t k);
// The width in points at size 1 of microtonal accidental kind k (id - 1000), measured by the
// drawing; 0 for a kind outside the list.
float LargeurAlteration(int32_t kind);
