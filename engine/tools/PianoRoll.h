// Events of piano-roll staves.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The piano-roll view's edit action of kind 11 (PorteeOps slot 10).
int32_t ActionPianoRollVue(PorteeHandle staff, int32_t x, int32_t y, int32_t n, char key, EvenementRecord* ev,
                           uint8_t* consumed, int32_t* mark, bool noPopup);

// The piano-roll staff's settings dialog; true when confirmed.
bool DialogueReglagesPianoRoll(PorteeHandle staff);
