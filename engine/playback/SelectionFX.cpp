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

bool ExisteSelectionTempsFX(PartitionHandle score) {
  return score != nullptr && (*score)->selectionStart < (*score)->selectionEnd && (*score)->firstSelectedStaff >= 0;
}

bool FXDansSelectionTemps(PartitionHandle score, int16_t k, const ObjetFX* fx) {
  if (score == nullptr || fx == nullptr) return false;
  const int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
  if (k < (*score)->firstSelectedStaff || k > std::max((*score)->lastSelectedStaff, (*score)->firstSelectedStaff))
    return false;
  if (static_cast<int64_t>(debut) + 1 >= fin) return false;
  if (fx->AreaLeft >= debut && fx->AreaLeft <= fin) return true;
  const int32_t quart = static_cast<int32_t>(fx->AreaLeft + (static_cast<int64_t>(fx->AreaRight) - fx->AreaLeft) / 4);
  return quart >= debut && (quart <= fin || debut >= fx->AreaLeft);
}

bool FXDansSelection(PartitionHandle score, int16_t k, const ObjetFX* fx) {
  if (fx == nullptr) return false;
  return ExisteSelectionTempsFX(score) ? FXDansSelectionTemps(score, k, fx) : fx->IsSelected != 0;
}

bool SupprimeFXSelectionnes(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  bool supprime = false;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int16_t i = 0; i < NbFX(s);) {
      if (FXDansSelection(score, k, GetFX(s, i))) {
        SupprimeFX(s, i);
        supprime = true;
      } else {
        ++i;
      }
    }
  }
  return supprime;
}
