// Selected dynamics as a box of the score (time across, staff index
// down; left > right is empty).
#pragma once

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

void RectNuancesSelectionnees(PartitionHandle score, LongRect* rect);
// The selected chord diagrams' box: engine/selection/Selection.h.
