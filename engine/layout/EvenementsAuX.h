// Events of a staff drawn before or nearest a view x.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Last event drawn before x; n is a measure hint (negative: the whole staff). -1 when none.
int32_t GetEvenementAvantX(PorteeHandle staff, int32_t x, int32_t n);
// Event drawn nearest to x; an equal distance goes to the event vertically nearer y.
// Mode 1 measures from the middle of the head, 2 from its right side, 3 from the
// right side of stem-up notes.
int32_t GetEvenementProcheX(PorteeHandle staff, int32_t n, int32_t x, int32_t y, int32_t mode);
