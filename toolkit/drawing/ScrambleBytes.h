// The toolkit's scramble byte generator: a deterministic byte stream from
// three state bytes.
#pragma once

#include <cstdint>

void SeedScrambleBytes(uint8_t a, uint8_t b, uint8_t c);
uint8_t NextScrambleByte();
