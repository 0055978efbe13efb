// Automatic re-beaming of a whole staff.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// Automatic beams by the beat groups and the automatic stem rule over the whole staff (no
// beams on plainchant); null ignored.
void LigatureAutoPorteeSure(PorteeHandle staff);
