// Horizontal layout of the measures.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Lays out `count` measures of `table` from `first`; `format` is the page format or null.
void CalculeMiseEnPageMesures(PartitionHandle score, const void* format, Handle table,
                              int32_t first, int32_t count, int16_t resolution, int32_t limit);
