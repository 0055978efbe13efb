// Removing empty staves (after the user confirms) and removing and regenerating the
// staves generated from accompaniments, rhythms, instruments and tunings.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// Before staff n is deleted: each accompaniment line that takes its chords from it asks
// (alert 134) to abandon (false), keep the line or delete it; true to go on.
bool PrepareSuppressionPorteeSource(PartitionHandle score, int16_t n);
// The same, then the staff leaves the views (those left without a staff go, asked when ask).
bool PrepareSuppressionPortee(PartitionHandle score, int16_t n, bool ask);
void SupprimePorteesVides(PartitionHandle score, bool keepGroupHeads, bool ask);
bool SupprimePorteesVidesGroupe(PorteeHandle staff, bool testOnly);
int32_t SupprimePorteesGenerees(PartitionHandle score);
void RegenerePorteesGenerees(DocumentPartition* doc);

// The staves (origin 8) that carry every microtonal deviation of the staves of origin 0, 2
// and 4 whose keys have microtonal steps or whose notes have deviations; their sources are
// not played. With the generated flag the vertical layout is left as it is.
void GenerePorteesMicrotonales(PartitionHandle score, bool generated);
void SupprimePorteesMicrotonales(PartitionHandle score);
// At the end of an update block: the microtonal staves made again while the score's flag is
// clear.
void ActualisePorteesMicrotonales(PartitionHandle score);
