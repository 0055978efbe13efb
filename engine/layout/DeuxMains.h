// Two-hand split of a keyboard staff: chord by chord, which notes the lower and the upper
// hand play, written into two staves.
#pragma once

#include "engine/score/PorteeOps.h"

// Appends every pitched note of the source staff to the upper or the lower staff; returns 0.
int32_t RepartitDeuxMains(PorteeHandle source, PorteeHandle haut, PorteeHandle bas);
