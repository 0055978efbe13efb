// Editing-command services used by the score model.
#pragma once

#include "engine/score/PorteeOps.h"

void MontreNouvellePortee(DocumentPartition* doc);
void LibereCacheTempsPortee(PorteeHandle staff);
void LibereCachesTempsPartition(PartitionHandle score);

// Anchors of every staff's playback-effect records.
void PreserveAncragesEffets(PartitionHandle score, int16_t flag);
void RestaureAncragesEffets(PartitionHandle score, int16_t flag);
