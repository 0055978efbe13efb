// View geometry of a document as hit-testing needs it.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// What the page layout finds under a point.
struct ObjetPage {
  int16_t kind;
  int16_t staffIndex;
  int32_t index;
  LongRect bounds;
};
// True when an object of the kind lies under the packed point.
bool FindPageObjectAtPoint(DocumentPartition* doc, Point where, int32_t zero, ObjetPage* out,
                           int32_t kind);

// A staff and time under a point.
struct PositionPortee {
  int16_t staff;
  int32_t time;
  int32_t x;
  int32_t y;
};
// The staff and time under a window point, with its score point; false when the point lies on
// no shown staff.
bool PointToStaffTime(DocumentPartition* doc, int32_t x, int32_t y, PositionPortee* out, void* unused);
