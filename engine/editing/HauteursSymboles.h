// Step moves and transposition of single symbols, and a symbol's vertical staff position.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// What the per-symbol procedures share over one walk of the selection.
struct ModificationHauteurs {
  int16_t amount = 0;            // staff positions (positive up) or semitones
  int16_t userCommand = 0;       // 1: staves without key signature are transposed too
  PorteeHandle firstStaff = nullptr;  // the first note changed, null until one is
  int32_t firstIndex = -1;
  int32_t heldAtBottom = 0;      // notes held at pitch 0 instead of leaving the range
};

// The symbol's vertical position in staff positions (half line spacings, downwards) from
// the staff's reference line; on a tablature staff its string.
int32_t GetPositionVerticaleSymbole(PorteeHandle staff, int32_t index);
// Gives the symbol the pitch of that position; 0 when refused (a tablature string outside
// the part, a mouth-organ or accordion part, a staff kind without a pitch procedure).
int16_t SetPositionVerticaleSymbole(PorteeHandle staff, int32_t index, int32_t position);

// The note spelt again from the key in force at its time (a written accidental that no longer
// fits its pitch is dropped).
void EpelleDepuisArmure(PorteeHandle staff, int32_t index);

// Per-symbol procedures of the selection walk; value is a ModificationHauteurs.
int32_t DecaleSymboleDegres(PorteeHandle staff, int32_t index, void* value, uint8_t* changed);
int32_t TransposeSymbole(PorteeHandle staff, int32_t index, void* value, uint8_t* changed);
// Once per changed staff: playback and the sung part brought up to date.
void FinModificationSymboles(PorteeHandle staff, void* value);
