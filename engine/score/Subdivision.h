// Staff grid subdivision.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// The smallest subdivision (at most 32), a multiple of v, that places every note on the grid.
int16_t CalculeSubdivisionPortee(PorteeHandle staff, int16_t v);
