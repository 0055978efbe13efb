// Track markers of audio tracks.
#pragma once

#include "engine/score/PorteeOps.h"

void LibereMarqueursPiste(PorteeHandle staff);
// Removes marker i; false for an index outside the list.
bool SupprimeMarqueurPisteAudio(PorteeHandle staff, int32_t i);
