#include "toolkit/drawing/ByteCursor.h"

uint8_t ReadByte8(const unsigned char** cursor) { return *(*cursor)++; }

uint16_t ReadBigEndian16(const unsigned char** cursor) {
  const unsigned char* p = *cursor;
  *cursor = p + 2;
  return BigEndian16At(p);
}

uint32_t ReadBigEndian32(const unsigned char** cursor) {
  const unsigned char* p = *cursor;
  *cursor = p + 4;
  return BigEndian32At(p);
}

uint16_t BigEndian16At(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t BigEndian32At(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
