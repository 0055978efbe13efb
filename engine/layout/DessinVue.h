// Drawing in view units: zoom-scaled text and pen, and mirrored drawing.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/StylesTexte.h"

// Font, face, size (scaled by the zoom) and colour of the port from the style.
void SetTextStyleScaled(void* port, const StyleTexte* style);
// Pen size from two lengths scaled by the zoom over the base (288, 4, 4: one point).
void SetPenSizeScaled(int32_t base, int32_t width, int32_t height);

// Mirrored drawing: x is mirrored about the axis while it is on.
void SetDessinMiroir(bool on, int16_t axis);
bool IsDessinMiroir();
// x as drawn: mirrored about the axis while mirrored drawing is on.
int32_t XMiroir(int32_t x);
void FrameRectMiroir(const Rect* r);
void EraseRectMiroir(const Rect* r);
void DrawTextMiroir(const char* text, int16_t offset, int16_t length);
void DessineTexteRectMiroir(const char* text, int16_t length, const Rect* r, int16_t alignment,
                            int16_t style);
void MoveToMiroirPlume(int16_t h, int16_t v);
void LineToMiroirPlume(int16_t h, int16_t v);
// The control handles of the score's objects are shown.
bool IsPoigneesAffichees();
