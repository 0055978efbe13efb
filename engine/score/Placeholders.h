// Placeholder events (pitch -1 kept only for the time they hold) after edits.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Tidies the placeholders of events first..fin; the new index of the range's last event.
int32_t NormalisePlaceholders(PorteeHandle staff, int32_t first, int32_t fin);
