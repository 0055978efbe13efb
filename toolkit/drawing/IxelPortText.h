// Text runs drawn into the current port's pixels at its pen, at the port's text angle, and
// the font file of a family and style.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Draws length bytes (UTF-16 units with wide) where the pen is visible and no picture is
// recorded, within the text's ink box (turned with the text) cut to the pixel buffer, also
// for glyphs of no advance, then advances the pen by the text's width along the angle. An
// empty text leaves the pen.
void DrawPortText(const void* text, int32_t length, Boolean wide);

// The font file that best matches the family (named without regard to case; the default
// family when none has the name) and the style bits; size has no effect. 1 with the path
// in path (pathSize bytes), 0 when there is no family or face.
int16_t GetFontFilePath(const char* family, float size, int16_t style, char* path, int32_t pathSize);
