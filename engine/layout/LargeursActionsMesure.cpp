/*
 * Turns the style of a bar action into the width of its barline, and finds the room a bar needs
 * for such barlines at its start. Both bar queries walk the score's barActions block, keep the
 * actions whose BarlinePosition is 0 and take the largest width, so several actions on one bar
 * share the room instead of adding up. Without a score or a list the room is 0.
 */
#include "engine/layout/LargeursActionsMesure.h"

#include <algorithm>

#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The actions of the score's list, bounded by the list's size.
const ActionMesure* Liste(PartitionHandle score) {
  return reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
}
int32_t NbListe(PartitionHandle score) {
  const int32_t place = IxelGetHandleSize((*score)->barActions) / static_cast<int32_t>(sizeof(ActionMesure));
  // A stored count larger than the block is cut to the whole records that fit, and a negative one
  // to 0.
  return std::clamp<int32_t>((*score)->barActionCount, 0, place);
}

}  // namespace

int32_t LargeurBarreActionMesure(bool vue, PartitionHandle score, const ActionMesure* a) {
  if (a == nullptr) return 0;
  const GraphicSetup* g = GetGraphicSetupCourant();
  const int32_t epais = g->BreakSymbolHeavyLineThickNess, fin = g->BreakSymbolThinLineThickNess;
  const int32_t double_ = g->BreakSymbolSpaceBetweenDoubleBarlines, lourd = g->BreakSymbolSpaceBetweenHeavyLineAndThinLine;
  int32_t w = 0;
  switch (a->Type) {
    case 1: case 3: w = 2 * fin + double_; break;
    case 2: case 9: w = fin; break;
    case 4: w = epais + fin; break;
    case 5: case 7: w = epais + lourd + fin; break;
    case 6: case 8: w = epais + lourd + fin + 20; break;
    default: w = 0; break;
  }
  // The setup's widths count quarters of a unit: thin 4, heavy 12 and gap 8 sum to 24 for type 5,
  // which gives 6 when the conversion is one to one.
  return (vue ? DocToScreen(w) : PointsToViewUnits(score, w)) / 4;
}

void LargeursDebutMesuresActions(PartitionHandle score, int32_t first, int32_t n, int32_t* out) {
  if (out == nullptr || n <= 0) return;
  std::fill(out, out + n, 0);
  if (score == nullptr || (*score)->barActions == nullptr) return;
  const int32_t total = NbListe(score);
  for (int32_t i = 0; i < total; ++i) {
    const ActionMesure& lue = Liste(score)[i];
    // With first 5 and n 3, bars 5, 6 and 7 go to out[0], out[1] and out[2].
    if (lue.BarlinePosition != 0 || lue.Bar < first || lue.Bar - first >= n) continue;
    const ActionMesure a = lue;
    int32_t& w = out[a.Bar - first];
    w = std::max(w, LargeurBarreActionMesure(true, score, &a));
  }
}

int32_t LargeurDebutMesureActions(PartitionHandle score, int32_t bar) {
  if (score == nullptr || (*score)->barActions == nullptr) return 0;
  int32_t w = 0;
  for (int32_t i = 0; i < NbListe(score); ++i) {
    const ActionMesure& a = Liste(score)[i];
    if (a.Bar == bar && a.BarlinePosition == 0) w = std::max(w, LargeurBarreActionMesure(true, score, &a));
  }
  return w;
}
