// Staff numbering after list changes.
#pragma once

#include "engine/score/PorteeOps.h"

void RenumeroteIndexPortees(PartitionHandle score);
