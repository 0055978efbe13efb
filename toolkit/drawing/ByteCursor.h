// Reading big-endian values through a byte cursor.
#pragma once

#include <cstdint>

// The big-endian 16-bit value at *cursor; the cursor moves on two bytes.
uint16_t ReadBigEndian16(const unsigned char** cursor);
