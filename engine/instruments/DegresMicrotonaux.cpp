#include "engine/instruments/DegresMicrotonaux.h"

// Least form: always 0; the default second value of a microtonal degree is missing.
int16_t ValeurDegreDefaut(int32_t) { return 0; }
