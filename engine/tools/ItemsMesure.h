// The notation items of a staff in one measure.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/PorteeOps.h"

// Start of each item (a note, chord or rest) from the measure's start, in order.
std::vector<int32_t> CollectMeasureItems(PorteeHandle staff, int16_t measure);
