// Saturating conversions of float sizes and positions to the int16 fields of the records.
#pragma once

#include <climits>
#include <cstdint>

// Truncated toward 0, held to -32768 .. 32767, NaN as 0.
constexpr int16_t SaturateInt16(double v) {
  if (v != v) return 0;
  if (v <= -32768.0) return -32768;
  if (v >= 32767.0) return 32767;
  return static_cast<int16_t>(v);
}

// A wide integer held to the 32-bit range.
constexpr int32_t SaturateInt32(int64_t v) {
  return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}
