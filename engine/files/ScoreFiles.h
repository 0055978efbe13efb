// Score-file services used by the score model.
#pragma once

#include "engine/score/PorteeOps.h"

void LibereTableTempoPartition(PartitionHandle score);
void CalculeNbLignesParoles(PartitionHandle score);
