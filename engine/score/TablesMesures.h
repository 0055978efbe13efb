// The four layout tables of a score, copied and freed together.
#pragma once

#include "engine/score/PorteeOps.h"

// Copies of the source's four tables and its entry count; false when a copy fails.
bool CopieTablesMesures(PartitionHandle src, PartitionHandle dst);
void RazTablesMesures(PartitionHandle score);
void LibereTablesMesures(PartitionHandle score);
