// Measure table readers.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// Largest start-of-measure header of the measure table.
int32_t PlusGrandeEnteteMesure(PartitionHandle score);
