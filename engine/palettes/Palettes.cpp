/*
 * Reports the dock as inactive in all cases, consulting no state.
 */
#include "engine/palettes/Palettes.h"

bool IsDockActive() { return false; }
