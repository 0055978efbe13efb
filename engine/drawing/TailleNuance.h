// Display size of a dynamics object.
#pragma once

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct NuanceRecord;

// The object's box in points, from (0, 0).
void TailleNuance(PorteeHandle staff, const NuanceRecord* record, Rect* out);
