// Grace notes and added notes kept in the object slots of events.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// Adds a grace or chord note to event n; the index of the entry filled, -1 on failure.
int32_t AjouteAppogiature(PorteeHandle staff, int32_t n, bool isAfter, int16_t pitchOffset,
                          int16_t accidental, int16_t firstNoteOption, int16_t position);
