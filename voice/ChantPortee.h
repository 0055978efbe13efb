// Sung parts that must be rendered again.
#pragma once

#include "engine/score/PorteeOps.h"

void MarkPartSungDirty(PorteeHandle staff);
void MarkAllPartsSungDirty(PartitionHandle score);
// True for the staves whose singing the document renders.
bool IsScoreKindDocument(PorteeHandle staff);
