// The score-area click handler: a mouse-down in the content of a score window goes, by the
// kind of its click target and the edit mode, to the tool or object under it.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// A mouse-down at the packed local point (h high, v low) of the window of `doc`. Saves the
// port, the playback-follow state, the mirror state and the insertion mode, runs the action
// of the target's kind and gives them back.
void ClicZonePartition(DocumentPartition* doc, int32_t windowPoint);
