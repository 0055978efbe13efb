// Dialog 1014: the velocity of the selected symbols of the front score set to a constant,
// scaled by a percentage, offset, or ramped from a start to an end value across each staff's
// selection. The values are kept from one use to the next while the program runs.
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "engine/score/PorteeOps.h"

constexpr int16_t kDialogueVelocite = 1014;

// The remembered values (not saved).
struct ValeursVelocite {
  int16_t constante = 64;
  int16_t pourcentage = 100;
  int16_t debutRampe = 64;
  int16_t finRampe = 64;
  int16_t decalage = 0;
};
ValeursVelocite& GetValeursVelocite();

// A rule: (ticks from the staff's first selected symbol, current velocity) -> new velocity.
typedef int32_t (*RegleVelocite)(int32_t time, int32_t velocity);
int32_t VelociteConstante(int32_t time, int32_t velocity);
int32_t VelocitePourcentage(int32_t time, int32_t velocity);
int32_t VelociteDecalage(int32_t time, int32_t velocity);
// Across the span of the staff last met by AppliqueVelociteSymbole.
int32_t VelociteProgressive(int32_t time, int32_t velocity);

// The walk's step: the rule (a RegleVelocite passed as value) on symbol n; clears the flag.
int32_t AppliqueVelociteSymbole(PorteeHandle staff, int32_t n, void* rule, uint8_t* flag);
// The rule on every selected symbol of the score, each staff's ramp from its own first to its
// own last selected symbol.
void AppliqueVelociteSelection(PartitionHandle score, RegleVelocite rule);

// True when confirmed with OK (one undo step).
bool DialogueVelocite(DocumentPartition* doc);
