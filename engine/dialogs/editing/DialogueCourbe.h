// The curve settings dialog (1152) of a staff.
#pragma once

#include "engine/score/PorteeOps.h"
#include "toolkit/dialogs/IxelDialogs.h"

// The curve settings dialog on the staff, run to its end as one undo step of the staff.
void DialogueCourbe(PorteeHandle staff);
// Dialog 1152's items from the parameter selected in its list.
void RemplitDialogueCourbe(DialogPtr dialog, PorteeHandle staff);
// Checks the range typed (a warning and false when wrong) and stores the settings shown;
// a record left as it was shown creates no curve.
bool ValideDialogueCourbe(DialogPtr dialog, PorteeHandle staff);
