// Step moves and transposition of the selected notes, and the notes added to them as chords.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Moves the selected notes by `steps` staff positions (positive up); value is not read.
void DeplaceSelectionDegres(PartitionHandle score, int16_t steps, int16_t value);
// Transposes the selection by semitones; value 1 is the user's command (staves without key
// signature included), 0 the whole-score transposition (they are left out).
void TransposeSelection(PartitionHandle score, int16_t semitones, int16_t value);
