#include "toolkit/drawing/IxelTextMetrics.h"

// Without fonts every character is half the text size wide.
int16_t CharWidth(int16_t) { return static_cast<int16_t>((GetPortTextSize() + 1) / 2); }

int16_t TextWidth(const void*, int16_t, int16_t count) {
  if (count <= 0) return 0;
  return static_cast<int16_t>(count * CharWidth(static_cast<int16_t>(0)));
}
