// Rectangle with 32-bit sides.
#pragma once

#include <cstdint>

struct LongRect {
  int32_t left;
  int32_t right;
  int32_t top;
  int32_t bottom;
};
static_assert(sizeof(LongRect) == 16);
