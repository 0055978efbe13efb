// Picture resources drawn by the score.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Draws picture resource id in the rectangle at the scale in percent; false when there is none.
bool DessinePictureEchelle(const Rect* rect, int16_t id, int16_t scale);

struct DocumentPartition;
// The picture of a refused insertion: drawn in the 32-pixel square whose top edge's middle is
// the point (pane coordinates), held for 20 ticks, then the score drawn again there.
void SignaleInsertionImpossible(DocumentPartition* doc, Point point);
