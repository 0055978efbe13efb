// Ties and slurs at a note, as far as stems need them.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// > 0 when a tie or slur link starts (ends) at note n; `out` may be null.
int32_t GetLiaisonDebut(PorteeHandle staff, int32_t n, void* out, int16_t option);
int32_t GetLiaisonFin(PorteeHandle staff, int32_t n, void* out, int16_t option);
