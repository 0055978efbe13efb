// The graphic-line tool of the score area: a click off the staff's objects places a new line
// through the line dialog, a click on one selects it, a double click edits it.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The tool's click at a view point of staff `staffIndex`: 1, 0 when the staff index is
// negative or outside the score.
int16_t OutilGraphique(DocumentPartition* doc, int16_t staffIndex, Point click, bool graphicLine);
