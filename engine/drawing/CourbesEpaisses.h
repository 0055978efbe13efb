// Thick curves through points, each point with its own thickness.
#pragma once

#include <cstdint>

constexpr int16_t kFinCourbe = -32768;

// Draws a filled curve through (x, y, thickness) triplets ended by kFinCourbe (at most 16
// points); x is mirrored while mirrored drawing is on. Nothing for fewer than two points.
void DessineCourbeEpaisse(int16_t closing, int16_t pen, const int16_t* triplets);
