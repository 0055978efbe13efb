#include "engine/utils/EngineUtils.h"

#include "engine/instruments/Instruments.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

Handle DupliqueIndexEvenementsPortee(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->staffEventsIndex, FourCC("dSHe")) : nullptr;
}

void LibereIndexEvenementsPortee(PorteeHandle staff) {
  if (staff) (*staff)->staffEventsIndex = IxelDisposeHandle((*staff)->staffEventsIndex);
}

int16_t GetInterfaceFontNum() { return 1; }

void DeplacePorteeAccordeons(PartitionHandle score, int16_t oldIndex, int16_t newIndex) {
  if (score == nullptr || (*score)->accompaniments == nullptr) return;
  auto* e = reinterpret_cast<AccordeonRecord*>(*(*score)->accompaniments);
  for (int16_t i = 0; i < (*score)->accompanimentCount; ++i) {
    int16_t s = e[i].portee;
    if (s < 0) continue;
    if (s == oldIndex)
      e[i].portee = newIndex;
    else if (oldIndex < newIndex && s > oldIndex && s <= newIndex)
      --e[i].portee;
    else if (newIndex < oldIndex && s >= newIndex && s < oldIndex)
      ++e[i].portee;
  }
}

void GenereAccompagnement(PartitionHandle, int16_t, int16_t) {}
