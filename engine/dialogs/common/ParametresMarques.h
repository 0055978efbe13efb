// The parameter dialog of a mark kind on a copy of an object slot.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct ObjetPortee;

// Opens the parameter dialog of one kind on a slot copy; 1 when accepted.
int32_t EditeParametresMarque(void* owner, int32_t n, EvenementRecord* events, int32_t count,
                              ObjetPortee* copy, int32_t markIndex, int16_t kind,
                              void (*change)(EvenementRecord*, int32_t, int32_t, ObjetPortee*));
