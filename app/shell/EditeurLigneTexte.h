// The in-place editor of a staff's lyrics line (kind 1) and chord-name line (kind 2): a framed
// field over the clicked bar and pass, run in its own event loop until Escape, a click
// elsewhere or a command key it does not handle; on the chord-name line Return ends it too.
#pragma once

#include <cstdint>

#include "engine/editing/Editing.h"
#include "engine/editing/SaisieLigne.h"
#include "toolkit/core/IxelTypes.h"

// False when left with Escape or when nothing could be edited; true when left by a click
// elsewhere or a command key. `click` is the window point, `clickX` its x in the score.
bool EditeLigneTexteEnPlace(DocumentPartition* doc, PorteeHandle staff, int32_t kind, Point click, int32_t clickX,
                            RappelMotSaisie callback);
// The kind (1, 2) of the staff's text line under the window point, 0 for none.
int32_t GetLigneTexteAuPoint(PorteeHandle staff, Point local);
// A press at the window point on one of the staff's text lines opens the editor there; 1
// when it did.
int16_t ClicLigneTexteEnPlace(DocumentPartition* doc, PorteeHandle staff, Point local, int32_t packed);
