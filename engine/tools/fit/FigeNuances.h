// Dynamics written into the notes' velocities, for one staff or the whole score, with the
// level marks regenerated from them on request; the note-velocity accessors; and the level
// reminders that scores of older files get after each jump of the played order.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct NuanceRecord;

// The staff's dynamics, null when it has none or its list is shorter than its count.
NuanceRecord* NuancesPortee(PorteeHandle staff);
// Velocity of event n, clamped to 0..127.
void SetVelociteEvenement(PorteeHandle staff, int32_t n, int32_t value);
int32_t GetVelociteEvenement(PorteeHandle staff, int32_t n);

// The staff's own dynamics into its velocities; the objects stay but no longer play.
void FigeNuancesPortee(PartitionHandle score, PorteeHandle staff);
// The same, then the levels and hairpins deleted and level marks made from the velocities.
void ConvertitNuancesPortee(PartitionHandle score, PorteeHandle staff);
// The same for every staff.
void FigeNuancesPartition(PartitionHandle score);
void ConvertitNuancesPartition(PartitionHandle score);

// After each jump of the played order, a "($X)" mark restating the level in force.
void AjouteRappelsNuances(PartitionHandle score);
