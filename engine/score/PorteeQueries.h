// Staff numbering after list changes.
#pragma once

#include "engine/score/PorteeOps.h"

void RenumeroteIndexPortees(PartitionHandle score);

// Kind families of staves (false for a null staff).
bool IsPorteeTablature(PorteeHandle staff);
bool IsPorteeGregorienne(PorteeHandle staff);
bool IsPorteeNormale(PorteeHandle staff);
bool IsPorteeNotesStandard(PorteeHandle staff);
bool PorteeAvecArmure(PorteeHandle staff);
bool PorteeAvecClef(PorteeHandle staff);

// Rebuilds the staff's event array by inserting its notes again (mode non-zero:
// as 64th notes of pitch 0).
void ReconstruitEvenements(PorteeHandle staff, int32_t mode);
