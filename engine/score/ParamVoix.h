// Voice parameters of a sung staff: the record, its fragments, copy and freeing.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// One fragment of a staff's voice parameters, owning its sample buffer.
struct FragmentVoix {
  Handle echantillons;
  int32_t debut;
  int32_t longueur;
};

// Bytes of a staff's voice parameter block.
constexpr int32_t kTailleParamVoix = 3518;

struct ParamVoixRecord {
  int16_t transposition;  // copy of the instrument transposition
  int16_t nbFragments;
  Handle fragments;       // FragmentVoix entries
  int16_t octave;         // octaves the voice sings away from the written notes
  int16_t demiTon;        // semitones added to that (-11 to 11)
};

// The singing engine's global on-switch.
extern uint8_t ChantActif;

Handle DupliqueParamVoixPortee(PorteeHandle staff);
void LibereParamVoixPortee(PorteeHandle staff);
