// Per-measure staff flags and the last measure of a staff's settings.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Flags of the staff at measure n; 4 when the time signature shows there.
int32_t GetFlagsPortee(PorteeHandle staff, int32_t n);
// Largest measure key of the staff's per-measure settings, 0 without any.
int32_t GetDerniereMesureReglages(PorteeHandle staff);
