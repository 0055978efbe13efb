// Byte arithmetic of 8-bit pixel components shared by the copy, alpha and renderer code.
#pragma once

#include <cstdint>

// v / 255 truncated without a division, exact for v up to 66298 (every 8-bit product sum).
inline uint32_t Div255(uint32_t v) { return (v * 0x8081u) >> 23; }
// (source x a + destination x (255 - a)) / 255.
inline uint8_t BlendByte(uint32_t destination, uint32_t source, uint32_t a) {
  return static_cast<uint8_t>(Div255(source * a + destination * (255 - a)));
}

// std::fmin and std::fmax of floats (a NaN gives the other value) without the library call
// that the baseline instruction set leaves them.
inline float MinOfFloats(float a, float b) { return (b < a || a != a) ? b : a; }
inline float MaxOfFloats(float a, float b) { return (b > a || a != a) ? b : a; }
