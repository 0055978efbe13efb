// Colours as the scripts write them (hexadecimal strings) and the program's colour forms.
// PaletteIndexToHexString is in toolkit/drawing/IxelPalette.h.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// "%02X%02X%02X" of the high bytes of the three components into buffer (7 bytes at least).
void ColorToHexString(const RGBColor* color, char* buffer);
// An optional '#' and 1 to 8 hexadecimal digits; the alpha is dropped.
void ParseHexColor(const char* text, RGBColor* out);
// The parsed colour packed 0xRRGGBB from its high bytes.
uint32_t ParseHexColor24(const char* text);
// The nearest palette index of the parsed colour, 255 in place of 0.
int16_t ParseHexColorIndex(const char* text);
