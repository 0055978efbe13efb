// Time under an x position of the staff view.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

int32_t PixelToTime(PartitionHandle score, int32_t x);
