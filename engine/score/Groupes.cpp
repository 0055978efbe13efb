#include "engine/score/Groupes.h"

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"

int16_t GetIndexTeteGroupe(PartitionHandle score, int16_t n) {
  if (score == nullptr || (*score)->staves == nullptr || (*score)->staffCount <= 0) return 0;
  PartitionRecord* p = *score;
  if (n >= p->staffCount) n = static_cast<int16_t>(p->staffCount - 1);
  if (n < 0) n = 0;
  if ((*p->staves[n])->groupRole == 0) return n;
  while (n > 0 && (*p->staves[n - 1])->joinToNext) --n;
  return n;
}

PorteeHandle GetTeteGroupePortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->groupRole == 0 || (*staff)->score == nullptr) return staff;
  PartitionHandle score = (*staff)->score;
  int16_t i = (*staff)->index;
  if ((*score)->staves == nullptr || i < 0 || i >= (*score)->staffCount) return staff;
  return (*score)->staves[GetIndexTeteGroupe(score, i)];
}
