#include "engine/editing/Editing.h"

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

void MontreNouvellePortee(DocumentPartition*) {}

void LibereCacheTempsPortee(PorteeHandle staff) {
  if (staff) (*staff)->timeCache = IxelDisposeHandle((*staff)->timeCache);
}

void LibereCachesTempsPartition(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) LibereCacheTempsPortee((*score)->staves[i]);
}

int32_t LargeurActionsMesure(PartitionHandle, int32_t) { return 0; }

int32_t GetXDefilement(DocumentPartition*) { return 0; }
