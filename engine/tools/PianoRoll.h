// Events of piano-roll staves.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Index of the inserted event or negative.
int32_t InsereSymbolePianoRoll(PorteeHandle staff, const EvenementRecord* rec, int32_t temps,
                               int32_t option);
