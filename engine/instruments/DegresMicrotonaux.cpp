#include "engine/instruments/DegresMicrotonaux.h"

int16_t ValeurDegreDefaut(int32_t) { return 0; }
