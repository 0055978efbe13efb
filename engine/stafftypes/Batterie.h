// Events of drum staves.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Index of the inserted event or negative.
int32_t AjouteEvenementBatterie(PorteeHandle staff, const EvenementRecord* rec, int32_t temps);
