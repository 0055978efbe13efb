// Pen and text state of the current port, and the calls that draw text with them.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"

struct FontInfo {
  int16_t ascent, descent, widMax, leading;
};

void TextFont(int16_t font);
void TextSize(int16_t size);
void TextFace(int16_t face);
int16_t GetPortTextFont();
int16_t GetPortTextSize();
int16_t GetPortTextFace();
// Metrics of the port's font: until fonts are measured, fixed shares of the size.
void GetFontInfo(FontInfo* info);
// Width of a run of text: until fonts are measured, 6/10 of the size per character.
int16_t TextWidth(const char* text, int16_t offset, int16_t length);
int16_t CharWidth(int16_t c);
int16_t CStringWidth(const char* text);
// Draws at the pen position and moves the pen past the text.
void IxelDrawText(const char* text, int16_t offset, int16_t length);
void IxelDrawChar(int16_t c);
void DrawCString(const char* text);
void MoveToDrawCString(int16_t h, int16_t v, const char* text);
