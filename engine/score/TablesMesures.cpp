/*
 * Duplicates, clears and frees the four measure table handles of a score along with their entry
 * count; each copy is a separate block, so the two scores can then be edited and freed
 * independently.
 */
#include "engine/score/TablesMesures.h"

#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

bool CopieTablesMesures(PartitionHandle src, PartitionHandle dst) {
  if (src == nullptr || dst == nullptr) return false;
  static const OSType tags[4] = {FourCC("dtm1"), FourCC("dtm2"), FourCC("dtm3"), FourCC("dtm4")};
  for (int i = 0; i < 4; ++i) {
    Handle t = (*src)->measureTables[i];
    (*dst)->measureTables[i] = nullptr;
    if (t == nullptr) continue;
    Handle copy = IxelHandToHand(t, tags[i]);
    if (copy == nullptr) return false;
    (*dst)->measureTables[i] = copy;
  }
  (*dst)->measureTableCount = (*src)->measureTableCount;
  return true;
}

// Only forgets the handles without freeing them, so LibereTablesMesures disposes of them before
// calling it.
void RazTablesMesures(PartitionHandle score) {
  if (score == nullptr) return;
  for (Handle& t : (*score)->measureTables) t = nullptr;
  (*score)->measureTableCount = 0;
}

void LibereTablesMesures(PartitionHandle score) {
  if (score == nullptr) return;
  for (Handle& t : (*score)->measureTables) IxelDisposeHandle(t);
  RazTablesMesures(score);
}
