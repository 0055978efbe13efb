// The chord-diagram tool of the score area: a click inserts a diagram through the diagram
// dialog, a click on one drags or resizes it, a double click edits it.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/core/IxelTypes.h"

// The diagram the next new one starts from (allocated on first use: 52 points wide and high,
// at fixed scale).
const DiagrammePortee& GetDiagrammeModele();
// The tool's click at a view point of staff `staffIndex` (in the page view also at its window
// point, where the diagrams are found as drawn); true when a diagram changed.
bool CliqueDiagramme(DocumentPartition* doc, int16_t staffIndex, Point click, const Point* window = nullptr);
// The delete tool's click on diagram n: one undo step, the diagram removed, the score redrawn.
void SupprimeDiagrammeClic(DocumentPartition* doc, PorteeHandle staff, int16_t n);
