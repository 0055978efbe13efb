// Chord symbols typed as text.
#pragma once

#include <cstdint>

#include "engine/score/ValeursAccords.h"

struct ArmureRecord;

// The chord value of a chord symbol (note-name root, or a roman numeral in the key, C without
// one), into a chord whose Nom, Manche and Exotique the caller set; flags: the staff's
// chord-naming flags (mask 0x34). 1, or 0 without a root (RootNote then 255).
int16_t ParseNomAccord(const char* text, const ArmureRecord* key, int16_t flags, PartieAccord* chord);
