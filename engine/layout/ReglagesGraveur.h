// Engraving values of slurs and ties, and the music font sizes of a staff.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesGraveurPartition.h"

// The score's values; the defaults for a null score.
void GetReglagesCoulees(PartitionHandle score, ReglagesCoulees* out);
void SetReglagesCoulees(PartitionHandle score, const ReglagesCoulees* values);
void GetReglagesTenues(PartitionHandle score, ReglagesTenues* out);
void SetReglagesTenues(PartitionHandle score, const ReglagesTenues* values);

