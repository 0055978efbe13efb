// Script objects that follow a staff's events.
#pragma once

#include "engine/score/PorteeOps.h"

// The staff's event indices changed.
void SignaleIndexSymbolesChanges(PorteeHandle staff);
