#include "engine/editing/ActionsMesure.h"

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
