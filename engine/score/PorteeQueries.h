// Staff numbering after list changes.
#pragma once

#include "engine/score/PorteeOps.h"

void RenumeroteIndexPortees(PartitionHandle score);

// Rebuilds the staff's event array by inserting its notes again (mode non-zero:
// as 64th notes of pitch 0).
void ReconstruitEvenements(PorteeHandle staff, int32_t mode);
