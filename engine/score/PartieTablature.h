// Upkeep of a staff's part record after its events changed.
#pragma once

#include "engine/score/PorteeOps.h"

void UpdatePartStaffRecord(PorteeHandle staff);

#include <cstdint>

// Event flag bit: the event's tablature position is shown highlighted.
constexpr uint8_t EvtAffichage = 0x20;

void SetDisplayFlag(PorteeHandle staff, int32_t event);
void ClearDisplayFlag(PorteeHandle staff, int32_t event);
void ClearDisplayFlags(PorteeHandle staff);
