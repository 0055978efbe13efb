// Theme bitmaps in PNG form, decoded to 32-bit pixels (blue, green, red, alpha).
#pragma once

#include <cstdint>

struct ThemeImage {
  uint8_t* pixels;  // width * height * 4 bytes, malloc'd
  int32_t width;
  int32_t height;
};

enum : int32_t { kThemeImageMaxSide = 8192 };

// A PNG file through the image decoder; false for another format, a damaged file or a
// side above kThemeImageMaxSide.
bool DecodeThemeImage(const uint8_t* bytes, int32_t size, ThemeImage* out);
void FreeThemeImage(ThemeImage* image);
