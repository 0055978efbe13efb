// Anchors of the staves' chord diagrams while bars are edited: each diagram's left edge
// becomes a bar anchor and back.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Anchors of every staff's chord diagrams: 1 tied to events, 0 by place in the measure.
// Only the outermost save of nested ones converts.
void PreserveAncragesDiagrammes(PartitionHandle score, int16_t flag);
void RestaureAncragesDiagrammes(PartitionHandle score, int16_t flag);
