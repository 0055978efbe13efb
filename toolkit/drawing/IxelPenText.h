// Pen and text state of the current port, and the calls that draw with them.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct FontInfo {
  int16_t ascent, descent, widMax, leading;
};

void MoveTo(int16_t h, int16_t v);
void GetPen(Point* pt);
void PenSize(int16_t width, int16_t height);
void TextFont(int16_t font);
void TextSize(int16_t size);
void TextFace(int16_t face);
int16_t GetPortTextFont();
int16_t GetPortTextSize();
int16_t GetPortTextFace();
void RGBForeColor(const RGBColor* color);
// The foreground colour last set with RGBForeColor (black at start).
void GetForeColor(RGBColor* color);
// Sets the foreground to palette entry n (1..255).
void PaletteForeColor(int16_t n);
// Metrics of the port's font: until fonts are measured, fixed shares of the size.
void GetFontInfo(FontInfo* info);
// Width of a run of text: until fonts are measured, 6/10 of the size per character.
int16_t TextWidth(const char* text, int16_t offset, int16_t length);
int16_t CharWidth(char c);
// Draws at the pen position and moves the pen past the text.
void IxelDrawText(const char* text, int16_t offset, int16_t length);
void IxelDrawChar(int16_t c);
void EraseRect(const Rect* r);
void PaintRect(const Rect* r);
