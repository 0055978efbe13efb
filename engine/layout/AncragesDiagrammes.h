// Anchors of the staves' chord diagrams while bars are edited: each diagram's left edge
// becomes a bar anchor and back.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Anchors of every staff's chord diagrams: 1 tied to events, 0 by place in the measure.
// Only the outermost save of nested ones converts, only its restore converts back; both give
// the nesting count after them.
int16_t SauveAncresDiagrammes(PartitionHandle score, int16_t flag);
int16_t RestaureAncresDiagrammes(PartitionHandle score, int16_t flag);
