// Staff frames, and the invalidation of the chord grid, the range band and event graphics.
#pragma once

#include "engine/drawing/PoliceMusicale.h"
#include "engine/score/PorteeOps.h"

void PlaceCadresPortees(DocumentPartition* doc);
void InvalideGrilleAccords(PartitionHandle score);
// Deletes the staff graphic objects attached through an object slot's marks.
void SupprimeGraphiquesEvenement(PorteeHandle staff, int32_t slot);
// Invalidates the band that shows the range lists above the staves.
void InvalideBandeauPlages(DocumentPartition* doc);
