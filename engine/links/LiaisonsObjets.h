// The generic parameter dialog of marks.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct ObjetPortee;

// One knob of the parameter dialog and the 16-bit field it edits; a list ends with id -1.
struct PotardChamp {
  int16_t id;
  void* champ;  // an i16, not necessarily aligned
};
typedef void (*RappelParametres)(EvenementRecord* events, int32_t n, int32_t count,
                                 ObjetPortee* copy);
// Shows dialog 1085 titled with entry kind + 1 of string list 1003; 1 when accepted.
int32_t DialogueParametres(void* owner, int32_t n, EvenementRecord* events, int32_t count,
                           ObjetPortee* copy, int16_t kind, const PotardChamp* knobs,
                           RappelParametres change);
