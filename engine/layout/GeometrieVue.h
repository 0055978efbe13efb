// View geometry of a document as hit-testing needs it.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// The document shows view mode 1 (false without settings).
bool IsDocVueMode1(DocumentPartition* doc);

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
