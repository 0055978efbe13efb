// Ties and beam links taken off the selected symbols, or off the whole current score.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

int32_t SupprimeLiaisonsSelection(PartitionHandle score);
int32_t SupprimeLiensLigatureSelection(PartitionHandle score);
void SupprimeToutesLiaisons(DocumentPartition* doc);
