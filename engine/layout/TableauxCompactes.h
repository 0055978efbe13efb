// Packed arrays of 32-bit integers: a block tagged 'rice' with a per-array digit width.
// Head: 4 bytes (packed: block length minus 4, big-endian; raw: the count, machine order),
// then the digit width (0 = raw big-endian values), then the bit stream, MSB first.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Null when memory runs out or the count is negative or too large for a block.
Handle CompacteTableauEntiers(const int32_t* values, int32_t count, bool isSigned);
// `bytes` starts at the block's offset 4 and holds `length` bytes. Unpacks `count` values;
// values past the end of the block come back as 0 and the result is then 0, else 1.
int32_t DecompacteTableauEntiers(const uint8_t* bytes, int32_t length, int32_t* out,
                                 int32_t count, bool isSigned);

// Bits handed to and bits written by every packing since the last reset.
struct StatistiquesCompactage {
  int64_t bitsEntree;
  int64_t bitsSortie;
};
StatistiquesCompactage GetStatistiquesCompactage();
void ResetStatistiquesCompactage();
