// Selected effect objects as a box of the score (time across, staff index down).
#pragma once

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

void UnionSelectionFX(PartitionHandle score, LongRect* rect);
