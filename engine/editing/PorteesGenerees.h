// Removing empty staves (after the user confirms) and removing and regenerating the
// staves generated from accompaniments, rhythms, instruments and tunings.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

bool PrepareSuppressionPortee(PartitionHandle score, int16_t n, bool ask);
void SupprimePorteesVides(PartitionHandle score, bool keepGroupHeads, bool ask);
bool SupprimePorteesVidesGroupe(PorteeHandle staff, bool testOnly);
int32_t SupprimePorteesGenerees(PartitionHandle score);
void RegenerePorteesGenerees(DocumentPartition* doc);
