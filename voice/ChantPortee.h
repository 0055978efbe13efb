// Sung parts that must be rendered again.
#pragma once

#include "engine/score/PorteeOps.h"

void MarkPartSungDirty(PorteeHandle staff);
void MarkAllPartsSungDirty(PartitionHandle score);
