// The drum staff (kind 2): its operation table and its editing entry points.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Fills the staff's operations and settings of the drum kind (declared in StaffTypes.h too).
void InstalleOpsBatterie(PorteeHandle staff);

// A hit (any note, duration one grid step, pitch 0) or a rest (its duration cut down to whole
// steps, at least one) at t rounded down to the grid; the index of the inserted event, -1
// when refused (a staff of another kind is reported as an internal error).
int32_t AjouteEvenementBatterie(PorteeHandle staff, const EvenementRecord* rec, int32_t temps);

// Hit n becomes a rest and the rests are normalised; false for a rest.
bool SupprimeEvenementBatterie(PorteeHandle staff, int32_t n);

// The note tool on a drum staff: a click on a hit deletes it, anywhere else inserts one.
void CliqueGrilleBatterie(DocumentPartition* doc, PorteeHandle staff, Point point, bool secondButton);

// The grid tool: the subdivision of the bar under x chosen with the knob, from that bar on
// (from the start: the staff's default); true when changed.
bool ChangeSubdivisionAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x);

// The grid step that pasting durations a and b share: 20160, 10080, 5040 or 2520 ticks.
int32_t PasCommunDurees(int32_t a, int32_t b);
