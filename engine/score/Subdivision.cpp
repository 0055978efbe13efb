/*
 * Raises a requested subdivision below 1 to 1, ignoring the staff.
 */
#include "engine/score/Subdivision.h"

int16_t CalculeSubdivisionPortee(PorteeHandle, int16_t v) { return v < 1 ? 1 : v; }
