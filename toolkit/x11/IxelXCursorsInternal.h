// Internals of the X cursors shared with their tests.
#pragma once

#include <cstdint>
#include <vector>

// The two planes and colours of a two-colour cursor: one bit a pixel, least significant bit
// first, (width + 7) / 8 bytes a row; colours as 8-bit red, green, blue.
struct BitmapCursorPlanes {
  std::vector<uint8_t> source;
  std::vector<uint8_t> mask;
  uint8_t foreground[3] = {0, 0, 0};
  uint8_t background[3] = {255, 255, 255};
};
void BuildBitmapCursorPlanes(const uint8_t* image, const uint8_t* mask, int32_t width,
                             int32_t height, BitmapCursorPlanes* out);

// Calls of XDefineCursor since start; the X font shape now shown (-1 for another cursor).
int32_t XCursorDefineCount();
int16_t XCursorCurrentShape();
// Size and hot spot of the last image or port cursor built.
void XCursorLastImage(int32_t* width, int32_t* height, int32_t* hotX, int32_t* hotY);
// Makes LoadXRender answer as if the library were missing (true) or looks again (false).
void SetXRenderUnavailableForTest(bool unavailable);
