// Clicks on the micro-icon palette of a piano-roll group: the tool icons and the track
// swatches.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// A click at the window point on the palette of the staff's group (menu: Shift or the
// second button).
void ClicGroupePianoRoll(DocumentPartition* doc, PorteeHandle staff, Point pt, bool menu);
// The edit mode chosen from the palette: off when it already was c; 10 toggles the Divers
// palette's choice, any other mode clears it.
void ChoisitModeMicroIcones(int16_t c);
