// Automatic re-beaming of a whole staff.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// The automatic stem rule over the whole staff; null ignored.
void LigatureAutoPorteeSure(PorteeHandle staff);
