// The signs that repeat the two or four preceding measures: a cached picture of slanted bars
// and two dots, drawn into a square centred on a point, with its figure above it.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// With a null staff only the cached picture is made.
void DessineRepetition2Mesures(PorteeHandle staff, int16_t x, int16_t y);
void DessineRepetition4Mesures(PorteeHandle staff, int16_t x, int16_t y);
