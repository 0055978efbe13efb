// Picture resources drawn by the score.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Draws picture resource id in the rectangle at the scale in percent; false when there is none.
bool DessinePictureEchelle(const Rect* rect, int16_t id, int16_t scale);
