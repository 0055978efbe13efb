// Playback follow-up after edits.
#pragma once

#include "engine/score/PorteeOps.h"

void RelanceLectureEtMixeur(PartitionHandle score);
void RafraichitLecture(PartitionHandle score);
