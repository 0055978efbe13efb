// Text font, size and face of the current port, and text widths.
#pragma once

#include <cstdint>

// The text state is the one of IxelPenText.h (declared again here).
void TextFont(int16_t font);
void TextSize(int16_t size);
void TextFace(int16_t face);
int16_t GetPortTextFont();
int16_t GetPortTextSize();
// Width of one character and of a run of text in the current font: without fonts every
// character is half the text size wide.
int16_t CharWidth(int16_t ch);
int16_t TextWidth(const void* text, int16_t first, int16_t count);
