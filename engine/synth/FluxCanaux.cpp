#include "engine/synth/Synthe.h"

// Least form: no stream reaches the synthesizer: nothing is rendered (false) and there is nothing
//   to move.
bool RenduFluxCanal(int32_t, int32_t, int32_t, int32_t) { return false; }

// Least form: no stream reaches the synthesizer: nothing is rendered (false) and there is nothing
//   to move.
void RepositionneFluxCanal(int32_t, int32_t) {}
