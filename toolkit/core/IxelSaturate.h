// Saturating conversions of float sizes and positions to the int16 fields of the records.
#pragma once

#include <cstdint>

// Truncated toward 0, held to -32768 .. 32767, NaN as 0.
constexpr int16_t SaturateInt16(double v) {
  if (v != v) return 0;
  if (v <= -32768.0) return -32768;
  if (v >= 32767.0) return 32767;
  return static_cast<int16_t>(v);
}
