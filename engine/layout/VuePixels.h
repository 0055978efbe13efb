// Horizontal positions of the staff view: times and bars to x and back.
#pragma once

#include <cstdint>

#include "engine/layout/PageLayout.h"
#include "engine/score/PorteeOps.h"

int32_t PixelToTime(PartitionHandle score, int32_t x);
int32_t PixelToBarIndex(PartitionHandle score, int32_t x);
// Notes offset minus start-area width of measure n; 16 points at the score's
// resolution outside the table.
int32_t DefaultBarWidth(PartitionHandle score, int32_t n);
