// Marks of the bar actions on the staves.
#pragma once

#include <cstdint>
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

// The two rectangles of bar action `index`'s mark on the staff.
void GetRectsActionMesure(DocumentPartition* doc, PorteeHandle staff, int32_t index,
                          LongRect* first, LongRect* second);
// Lays out the measure again for the width its bar actions take.
void AjusteLargeurActionMesure(PartitionHandle score, int16_t measure);
// Index of the bar action (jump or target, not of kind 1) at the measure; an action of
// kind 3 counts at the measure after its own. -1 when none.
int16_t TrouveActionMesure(PartitionHandle score, int16_t measure);
