// Drawing in view units: zoom-scaled text and pen, and mirrored drawing.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/StylesTexte.h"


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
