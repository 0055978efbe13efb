// Playback follow-up after edits.
#pragma once

#include "engine/score/PorteeOps.h"

void RelanceLectureEtMixeur(PartitionHandle score);
void RafraichitLecture(PartitionHandle score);

// After an edit of a staff: the tempo maps go, playback takes rule changes.
void ActualisePorteeApresEdition(PorteeHandle staff);
