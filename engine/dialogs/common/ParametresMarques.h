// The parameter dialog of a mark kind on a copy of an object slot.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct ObjetPortee;

// The arpeggio dialog's preview: the chord of symbol n spread from the copy's start value by its
// step per note, upwards from the lowest pitch (from the far end when descending).
void EtaleArpegeTemporaire(EvenementRecord* events, int32_t n, int32_t count, ObjetPortee* copy);
// Opens the parameter dialog of one kind on a slot copy; 1 when accepted.
int32_t EditeParametresMarque(void* owner, int32_t n, EvenementRecord* events, int32_t count,
                              ObjetPortee* copy, int32_t markIndex, int16_t kind,
                              void (*change)(EvenementRecord*, int32_t, int32_t, ObjetPortee*));
