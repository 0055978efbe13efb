// Font numbers and names of the font table.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Font number of a name, 0 when unknown.
int16_t FontNameToID(const char* name);
// Name of a font number, or null when unknown.
const char* FontIDToName(int16_t number);
