// x of a time on the score's layout and window x of a view x.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

int32_t GetXOfTemps(PartitionHandle score, int32_t t);
int32_t ConvertitXVueFenetre(DocumentPartition* doc, int32_t x);
