// The screen-resolution dialog: a knob sets the screen resolution while rulers in centimetres
// and inches show what it gives, so the user can match them against a real ruler.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Draws the two rulers in the rectangle for a resolution of dpi dots per inch.
void DessineRegle(const Rect* r, int16_t dpi);
// Runs dialog 1138; true when confirmed, and the preferences are saved. Cancel puts back the
// resolution it opened with.
bool DialogueResolutionEcran();
