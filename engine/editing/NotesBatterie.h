// Note operations of drum staves: a hit or a rest entered on the grid, a hit taken away.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

// A hit (any note, duration one grid step, pitch 0) or a rest (its duration cut down to whole
// steps, at least one) at t rounded down to the grid; the index of the inserted event, -1
// when refused (a staff of another kind is reported as an internal error).
int32_t AjouteEvenementBatterie(PorteeHandle staff, const EvenementRecord* rec, int32_t temps);

// Hit n becomes a rest and the rests are normalised; false for a rest.
bool SupprimeEvenementBatterie(PorteeHandle staff, int32_t n);
