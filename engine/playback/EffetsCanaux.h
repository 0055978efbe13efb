// The effect programs of a score's staves for the synthesizer's channels: each staff's
// instrument settings at the start, then its effect objects in play order.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/synth/Synthe.h"

struct ProgrammesEffetsPartition {
  int32_t nbPortees;
  ProgrammeEffetsPortee* programmes;  // one per staff slot (empty slots: nb 0)
  int32_t* temps;                     // every program's times, back to back
  ParamFx* reglages;
};
// The programs of every staff of the score (null: none); false when memory is short (nothing
// kept). The preview's settings stand for a staff without instrument.
bool PrepareProgrammesEffets(PartitionHandle score, ProgrammesEffetsPartition* out);
void LibereProgrammesEffets(ProgrammesEffetsPartition* p);
