// Editing-command services used by the score model.
#pragma once

#include "engine/score/PorteeOps.h"

void MontreNouvellePortee(DocumentPartition* doc);
void LibereCacheTempsPortee(PorteeHandle staff);
void LibereCachesTempsPartition(PartitionHandle score);
