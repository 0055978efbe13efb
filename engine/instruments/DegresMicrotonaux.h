// Default values of the microtonal degrees of key signatures.
#pragma once

#include <cstdint>

// The second value a degree takes by default for its first value.
int16_t ValeurDegreDefaut(int32_t value);
