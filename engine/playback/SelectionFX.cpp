#include "engine/playback/SelectionFX.h"

#include <algorithm>

#include "engine/playback/EffetsFX.h"
#include "engine/score/Score.h"

void UnionSelectionFX(PartitionHandle score, LongRect* rect) {
  if (score == nullptr || rect == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int16_t i = 0; i < NbFX(s); ++i) {
      const ObjetFX* e = GetFX(s, i);
      if (!e->IsSelected) continue;
      if (rect->left > rect->right) {
        *rect = LongRect{e->AreaLeft, e->AreaRight, k, k};
        continue;
      }
      rect->left = std::min(rect->left, e->AreaLeft);
      rect->right = std::max(rect->right, e->AreaRight);
      rect->top = std::min<int32_t>(rect->top, k);
      rect->bottom = std::max<int32_t>(rect->bottom, k);
    }
  }
}
