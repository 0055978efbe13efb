// The room of the bar actions' barlines, which the measure layout keeps at the start of a bar.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/stream/EnregistrementsNatifs.h"

// The barline width of the action's style, in view units (`vue`) or page units.
int32_t LargeurBarreActionMesure(bool vue, PartitionHandle score, const ActionMesure* action);
// The largest barline width (view units) of the bar's actions at position 0.
int32_t LargeurDebutMesureActions(PartitionHandle score, int32_t bar);
// The same for bars first..first+n-1 into out[0..n-1], in one pass over the actions.
void LargeursDebutMesuresActions(PartitionHandle score, int32_t first, int32_t n, int32_t* out);
