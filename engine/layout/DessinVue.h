// Drawing in view units: zoom-scaled text and pen, and mirrored drawing.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/StylesTexte.h"


// Text in a rectangle mirrored on a copy.
void DessineTexteRectMiroir(const char* text, int16_t length, const Rect* r, int16_t alignment,
                            int16_t style);
