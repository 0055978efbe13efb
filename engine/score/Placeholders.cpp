#include "engine/score/Placeholders.h"

int32_t NormalisePlaceholders(PorteeHandle, int32_t, int32_t fin) { return fin; }
