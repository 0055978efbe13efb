// Drawing a staff body and its line settings.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// Draws the staff over the area.
void DessinePortee(PorteeHandle staff, const Rect* area);
// Shows or hides staff line n (-5 to 10).
void SetLigneVisiblePortee(PorteeHandle staff, int16_t line, bool visible);
