// Names of the microtonal accidental kinds (id - 1000).
#pragma once

#include <cstdint>

// The name of kind k of the list (string k's place + 1 of list 201); with the deviation, " (%d)"
// with its nominal cents appended; empty for a kind outside the list.
void NomAlteration(int32_t kind, bool withDeviation, char* out, int32_t size);
// The name of microtonal accidental kind k (id - 1000) into out.
void NomAlterationMicrotonale(int32_t kind, char* out, int32_t size);
// The kind whose name is the text, ignoring case; 0 when none.
int32_t AlterationParNom(const char* name);
// How far the symbol palettes move kind k down to centre it, in units of their scale (0 for
// most kinds).
int32_t DecalageVerticalAlteration(int32_t kind);
