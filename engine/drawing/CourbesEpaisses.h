// Curves of varying thickness through a few points: a filled shape whose half-width is a
// twentieth of each point's thickness, or dots, dashes or waves along the same smooth path;
// and a plain segment with a pen size.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/drawing/IxelFloatGeometry.h"

constexpr int16_t kFinCourbe = -32768;

// A point of a curve: position and thickness (tenths of the drawing unit).
struct PointCourbeEpaisse {
  float x;
  float y;
  float epaisseur;
};

// 0 filled shape, 2 dots, 3 dashes, 4 waves: the style of the last entry point.
int16_t GetStyleTraceCourbe();

// Triplets (x, y, thickness) ended by an x of kFinCourbe or after 16 points; x is mirrored
// while mirrored drawing is on. A filled curve in the pen colour.
void DessineCourbe(int fractional, int ignored, ...);
// The same from an array of triplets (the braces' form).
void DessineCourbeEpaisse(int16_t fractional, int16_t ignored, const int16_t* triplets);
void DessineCourbePoints(int16_t fractional, const PointCourbeEpaisse* points, int32_t count, int16_t ignored,
                         int16_t tension);
// Line style 4 dots, 6 dashes, any other waves.
void DessineCourbeStyle(int16_t lineStyle, int16_t fractional, const PointCourbeEpaisse* points, int32_t count,
                        float tension, int16_t ignored);
// Draws in the current style; nothing for fewer than two points, nor in a line style when
// every thickness is below 1.
void TraceCourbe(const PointCourbeEpaisse* points, int32_t count, int16_t ignored, int16_t fractional, float tension);
// Without the flag the pen is at least 1 x 1 and the coordinates are truncated.
void DessineSegment(int16_t fractional, float x1, float y1, float x2, float y2, float penWidth, float penHeight);
// The outline: the left side forward then the right side backward (2 x count points), or the
// left side alone; empty for fewer than two points.
std::vector<CurvePointF> ContourCourbe(const PointCourbeEpaisse* points, int32_t count, bool bothSides, float tension);
// Appends the flattened points of one Bezier segment (its end point excluded).
void SubdiviseBezier(std::vector<PointF>& list, PointF start, PointF control1, PointF control2, PointF end,
                     int32_t depth);

// A curve through three points, its width largeurBouts at the ends and largeurMilieu in the
// middle (drawing units), through DessineCourbe.
void DessineCourbeTroisPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                              int32_t largeurBouts, int32_t largeurMilieu);
