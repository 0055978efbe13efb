// Written-out ornaments: runs of short notes recognised as one ornamented note.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Selection-walk callback; value: the int16 group size (2 trills, 3 or 4 turns and
// mordents). A recognised group becomes symbol n with the ornament mark, its other notes
// marked for deletion. Clears the flag; 0.
int32_t ReconnaitOrnementsSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
