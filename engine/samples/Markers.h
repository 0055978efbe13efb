// Track markers of audio tracks.
#pragma once

#include "engine/score/PorteeOps.h"

void LibereMarqueursPiste(PorteeHandle staff);
