/*
 * Converts between the scripts' hexadecimal colour strings and RGBColor, whose components are 16
 * bits wide; the byte forms use each component's high byte, and both numeric parsers go through
 * ParseHexColor.
 */
#include "script/objects/ScriptColours.h"

#include <cstdio>

#include "toolkit/drawing/IxelPalette.h"

void ColorToHexString(const RGBColor* color, char* buffer) {
  if (buffer == nullptr) return;
  if (color == nullptr) {
    buffer[0] = 0;
    return;
  }
  // Seven bytes are six digits and the terminator; red 0xFF00 gives FF.
  snprintf(buffer, 7, "%02X%02X%02X", color->red >> 8, color->green >> 8, color->blue >> 8);
}

void ParseHexColor(const char* text, RGBColor* out) {
  if (out == nullptr) return;
  uint8_t alpha = 0;
  *out = RGBColor{0, 0, 0};
  HexStringToRGB(text != nullptr ? text : "", out, &alpha);
}

uint32_t ParseHexColor24(const char* text) {
  RGBColor c;
  ParseHexColor(text, &c);
  return (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) |
         static_cast<uint32_t>(c.blue >> 8);
}

int16_t ParseHexColorIndex(const char* text) {
  RGBColor c;
  ParseHexColor(text, &c);
  const int16_t index = RGBToIndex(&c);
  return index == 0 ? 255 : index;
}
