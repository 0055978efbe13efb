// Reading big-endian values through a byte cursor (a pointer to a byte pointer,
// advanced by each read).
#pragma once

#include <cstdint>

uint8_t ReadByte8(const unsigned char** cursor);
// byte0 x 256 + byte1; the cursor moves on two bytes.
uint16_t ReadBigEndian16(const unsigned char** cursor);
uint32_t ReadBigEndian32(const unsigned char** cursor);

// The big-endian values at p; the bytes must be there.
uint16_t BigEndian16At(const unsigned char* p);
uint32_t BigEndian32At(const unsigned char* p);
