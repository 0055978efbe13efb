// Beat subdivision of a staff's grid.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Smallest subdivision (at most 32) that is a multiple of v and puts every note of
// the staff on the grid.
int32_t CalculeSubdivisionPortee(PorteeHandle staff, int32_t v);
