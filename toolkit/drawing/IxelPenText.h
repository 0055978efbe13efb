// Pen and text state of the current port, and the calls that draw with them.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelTextMetrics.h"

struct FontInfo {
  int16_t ascent, descent, widMax, leading;
};

void MoveTo(int16_t h, int16_t v);
void GetPen(Point* pt);
void PenSize(int16_t width, int16_t height);
void RGBForeColor(const RGBColor* color);
// Metrics of the port's font: until fonts are measured, fixed shares of the size.
void GetFontInfo(FontInfo* info);
// Draws at the pen position and moves the pen past the text.
void IxelDrawText(const char* text, int16_t offset, int16_t length);
void IxelDrawChar(int16_t c);
void EraseRect(const Rect* r);
void PaintRect(const Rect* r);
void RGBBackColor(const RGBColor* color);
