// Reading big-endian values through a byte cursor.
#pragma once

#include <cstdint>

// The big-endian 16-bit value at *cursor; the cursor moves on two bytes.
uint16_t ReadBigEndian16(const unsigned char** cursor);

// The big-endian values at p; the bytes must be there.
uint16_t BigEndian16At(const unsigned char* p);
uint32_t BigEndian32At(const unsigned char* p);
