// Dialogs, alerts and document windows of the application shell. The engine calls them
// through engine/hooks/ServicesDialogues.h, whose defaults stand for them until the shell
// shows them.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct PorteeRecord;
// Marks the staff's held syllables for recomputation.
void MarqueVocalisesPortee(PorteeRecord** staff);
