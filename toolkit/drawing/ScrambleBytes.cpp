#include "toolkit/drawing/ScrambleBytes.h"

namespace {
uint8_t gState[3] = {0, 0, 0};
}

void SeedScrambleBytes(uint8_t a, uint8_t b, uint8_t c) {
  gState[0] = a;
  gState[1] = b;
  gState[2] = c;
}

uint8_t NextScrambleByte() {
  // Lagged sum of the three state bytes, shifted through them.
  uint8_t out = static_cast<uint8_t>(gState[0] * 5u + gState[1] * 3u + (gState[2] ^ 0xA7u) + 1u);
  gState[0] = gState[1];
  gState[1] = gState[2];
  gState[2] = out;
  return out;
}
