// The drum staff (kind 2): its operation table, its grid and its mouse entry points.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Fills the staff's operations and settings of the drum kind (declared in StaffTypes.h too).
void InstalleOpsBatterie(PorteeHandle staff);

// The grid step in ticks of the bar holding t (its beats times its subdivision).
int32_t PasGrilleBatterie(PorteeHandle staff, int32_t temps);

// The note tool on a drum staff: a click on a hit deletes it, anywhere else inserts one.
void CliqueGrilleBatterie(DocumentPartition* doc, PorteeHandle staff, Point point, bool secondButton);

// The grid tool: the subdivision of the bar under x chosen with the knob, from that bar on
// (from the start: the staff's default); true when changed.
bool ChangeSubdivisionAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x);

// The grid step that pasting durations a and b share: 20160, 10080, 5040 or 2520 ticks.
int32_t PasCommunDurees(int32_t a, int32_t b);
