// Automatic beaming of a staff's events.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// Applies automatic beaming to the events [first, end) of the staff.
void LigatureAutoPlage(PorteeHandle staff, int32_t first, int32_t end, bool optionA, bool optionB,
                       int32_t option);
// Until beaming is worked out: the ranges asked for, as "first-end" separated by spaces.
const char* GetPlagesLigaturees();
void VidePlagesLigaturees();
