// Events of drum staves.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Index of the inserted event or negative.
int32_t AjouteEvenementBatterie(PorteeHandle staff, const EvenementRecord* rec, int32_t temps);

// Deletes event n of a drum staff; true on success.
bool SupprimeEvenementBatterie(PorteeHandle staff, int32_t n);
