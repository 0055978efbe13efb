// The name dialogs of a staff (1147) and of a staves group (1168): the name and short name
// with their styles, offsets and angles, previewed in the page and undone by Cancel.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/dialogs/IxelDialogs.h"

// True when confirmed (one undo step for the staff).
bool StaffNamesDialog(DocumentPartition* doc, PorteeHandle staff);
// Copies the dialog's items into the staff, then lays the document out again.
void ApplyStaffNamesDialog(DialogPtr dialog, DocumentPartition* doc, PorteeHandle staff);
// True when confirmed (one undo step for the document).
bool GroupNamesDialog(DocumentPartition* doc, int16_t group);
void ApplyGroupNamesDialog(DialogPtr dialog, DocumentPartition* doc, int16_t group);
// An angle turned by a wheel step, brought back into 0 to 359.
int16_t AngleMoletteNoms(int16_t angle, int32_t delta);
