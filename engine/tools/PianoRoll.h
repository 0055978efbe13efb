// Events of piano-roll staves.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The piano-roll staff's settings dialog; true when confirmed.
bool DialogueReglagesPianoRoll(PorteeHandle staff);
