// Object slots of a staff.
#pragma once

#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

Handle DupliqueObjetsPortee(PorteeHandle staff);
void LibereObjetsPortee(PorteeHandle staff);
// Frees the slots tied to events.
void LibereObjetsPossedes(PorteeHandle staff);
