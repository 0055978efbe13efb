/*
 * Passes the time span of each selected dynamic, staff by staff, to the caller's box, which must
 * come in initialised because nothing here resets it.
 */
#include "engine/chords/SelectionObjets.h"

#include <algorithm>

#include "engine/utils/EngineUtils.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

void RectNuancesSelectionnees(PartitionHandle score, LongRect* rect) {
  if (score == nullptr || rect == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    if ((*s)->dynamics == nullptr) continue;
    // The count is held to what the handle's bytes can contain, so a dynamicsCount above that
    // never reads past the block.
    const int32_t tenus = IxelGetHandleSize((*s)->dynamics) / static_cast<int32_t>(sizeof(NuanceRecord));
    const int32_t n = std::clamp<int32_t>((*s)->dynamicsCount, 0, tenus);
    const auto* d = reinterpret_cast<const NuanceRecord*>(*(*s)->dynamics);
    for (int32_t i = 0; i < n; ++i) {
      if (!d[i].IsSelected || d[i].Etat == 1) continue;
      const int32_t debut = d[i].AreaLeft, fin = d[i].AreaRight;
      EtendRectLignes(rect, debut, fin, k);
    }
  }
}
