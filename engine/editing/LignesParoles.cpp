#include "engine/editing/LignesParoles.h"

int16_t SetScoreTextElement(PorteeHandle, int16_t, const char*) { return 0; }

void AppliqueStyleLigneParoles(PorteeHandle, int16_t, const TextStyleRecord*) {}

void ReconstruitLigneParoles(PorteeHandle, int16_t) {}
