#include "engine/files/OrdreLecture.h"

#include "engine/score/Partition.h"

int32_t GetMesureOrdreJeu(PartitionHandle score, int32_t i) {
  if (score == nullptr) return -1;
  Handle h = (*score)->playOrder;
  int32_t count = (*score)->playOrderCount;
  if (h == nullptr || *h == nullptr || count <= 0) return i;
  if (i < 0 || i >= count) return -1;
  return reinterpret_cast<const EntreeOrdreJeu*>(*h)[i].mesure;
}
