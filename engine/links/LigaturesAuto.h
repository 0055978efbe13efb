// Automatic re-beaming of a whole staff.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// Re-beams the staff automatically; null ignored.
void LigatureAutoPorteeSure(PorteeHandle staff);
int32_t GetNbReligaturesPortees();
