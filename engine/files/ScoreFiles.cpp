#include "engine/files/ScoreFiles.h"

#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

void LibereTableTempoPartition(PartitionHandle score) {
  if (score != nullptr) (*score)->tempoTable = IxelDisposeHandle((*score)->tempoTable);
}

void CalculeNbLignesParoles(PartitionHandle) {}
