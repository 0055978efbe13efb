// The staff transposition dialog (1111) and the command that changes a staff's instrument
// transposition through it.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;

constexpr int16_t kListeTranspositions = 1056;  // presets: "%hd name", the first a free entry
constexpr int16_t kListeModesTransposition = 1063;
constexpr int16_t kMessageTranspositionTablature = 520;

// The preset (index in list 1056, from 2) whose number is the transposition; 1 (the free
// entry) when none.
int16_t PresetTransposition(int16_t transposition);
// Runs dialog 1111 on the transposition in semitones; with OK true, the new transposition and
// the mode (1 the written notes move, 3 or 0 they stay).
bool DialogueTransposition(int16_t* transposition, int16_t* mode);
// The staff's instrument transposition changed through the dialog as one undo step; a staff
// with a tablature asks first when the change is no whole number of octaves. True when changed.
bool CommandeTranspositionPortee(DocumentPartition* doc, PorteeHandle staff);
