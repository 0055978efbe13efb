// Showing a score at sounding pitch: transposing staves keep only whole octaves of their
// instrument's transposition, the rest moving into the notes until the display goes back.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Message shown when the transpositions were reduced to whole octaves.
constexpr int16_t kMessageTranspositionsNormalisees = 581;

// Sets the staff's instrument transposition to `transposition`, moving the staff's notes by
// the difference so that they sound the same (mode 1 spells upward, 2 downward).
void ChangeTranspositionPortee(PartitionHandle score, PorteeHandle staff, int16_t transposition,
                               int16_t mode);
// At sounding pitch, reduces each transposing plain staff's instrument to whole octaves; true
// when a staff changed (with `annonce`, then message 581 shows).
bool NormaliseTranspositions(PartitionHandle score, bool annonce);
// Switches the sounding-pitch display; true when a staff changed.
bool SetAffichageSonsReels(PartitionHandle score, bool on);
bool GetAffichageSonsReels(PartitionHandle score);

void ResetSonsReels();
