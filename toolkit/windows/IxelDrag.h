// Dragging an outline with the mouse.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

constexpr int32_t kGlisserAnnule = static_cast<int32_t>(0x80008000u);

// Drags the outline of the rectangle within the limit; (v << 16) | (h & 0xFFFF) of the move,
// kGlisserAnnule when cancelled. Until the mouse is followed, a set answer is given.
int32_t DragGrayRgn(const Rect* r, const Rect* limit);
void SetReponseGlisser(int32_t answer);
