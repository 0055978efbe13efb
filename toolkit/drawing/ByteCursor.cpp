#include "toolkit/drawing/ByteCursor.h"

uint16_t ReadBigEndian16(const unsigned char** cursor) {
  const unsigned char* p = *cursor;
  *cursor = p + 2;
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
