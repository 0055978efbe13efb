// Page systems of a staff in the page views.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Makes the page system that holds the measure current and gives its horizontal
// offset; false when the measure is on no page.
bool PreparePorteePourMesure(PorteeHandle staff, int32_t measure, int32_t option,
                             int32_t* offset);
