#include "toolkit/drawing/IxelTextMetrics.h"

namespace {
int16_t gFont = 0;
int16_t gSize = 12;
int16_t gFace = 0;
}  // namespace

void TextFont(int16_t font) { gFont = font; }
void TextSize(int16_t size) { gSize = size; }
void TextFace(int16_t face) { gFace = face; }
int16_t GetPortTextFont() { return gFont; }
int16_t GetPortTextSize() { return gSize; }

// Without fonts every character is half the text size wide.
int16_t CharWidth(int16_t) { return static_cast<int16_t>((gSize + 1) / 2); }

int16_t TextWidth(const void*, int16_t, int16_t count) {
  if (count <= 0) return 0;
  return static_cast<int16_t>(count * CharWidth(0));
}
