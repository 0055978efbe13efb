// Recomputation bits of a score.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

enum : uint16_t {
  RecalculHorizontal = 1,
  RecalculPages = 2,
  RecalculTemps = 4,
};

void InvalideCalculsPartition(PartitionHandle score, uint16_t bits);
void RecalculePartition(PartitionHandle score, uint16_t mask);
void SuspendCalculs(PartitionHandle score);
uint16_t ReprendCalculs(PartitionHandle score);
