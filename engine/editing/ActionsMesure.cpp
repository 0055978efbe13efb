#include "engine/editing/ActionsMesure.h"

#include <algorithm>

#include "engine/files/EnregistrementsNatifs.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

// Bar-action marks are not drawn yet: both rectangles are empty.
// Least form: two empty rectangles (bar-action marks are not drawn).
void GetRectsActionMesure(DocumentPartition*, PorteeHandle, int32_t, LongRect* first,
                          LongRect* second) {
  if (first != nullptr) *first = LongRect{0, -1, 0, -1};
  if (second != nullptr) *second = LongRect{0, -1, 0, -1};
}

// Bar actions take no width yet (LargeurActionsMesure is 0): nothing to lay out again.
// Least form: does nothing (bar actions take no width yet).
void AjusteLargeurActionMesure(PartitionHandle, int16_t) {}

// Least form: reads the score's action table as it stands; the kinds are not told apart beyond
//   kinds 1 and 3.
int16_t TrouveActionMesure(PartitionHandle score, int16_t measure) {
  if (score == nullptr || *score == nullptr || (*score)->barActions == nullptr) return -1;
  const int32_t place = IxelGetHandleSize((*score)->barActions) / static_cast<int32_t>(sizeof(ActionMesure));
  const int32_t n = std::clamp<int32_t>((*score)->barActionCount, 0, place);
  const auto* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
  for (int32_t i = 0; i < n; ++i) {
    if (a[i].Type == 1) continue;
    const int32_t bar = a[i].Type == 3 ? a[i].Bar + 1 : a[i].Bar;
    if (bar == measure) return static_cast<int16_t>(i);
  }
  return -1;
}
