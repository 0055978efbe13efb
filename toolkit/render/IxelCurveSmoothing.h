// Smooth closed Bezier outlines from polygons of anchors, and the unit tangent and normals at
// a polygon vertex.
#pragma once

#include <cstdint>

#include "toolkit/drawing/IxelFloatGeometry.h"

// Sets both controls of every point of the closed polygon (the point before 0 is the last)
// from the anchors; with roundEnds the closing segment and the middle segment (points
// count / 2 - 1 to count / 2) bulge into half circles. Nothing for a count of 0 or less.
void SmoothCurvePoints(CurvePointF* points, int16_t count, bool roundEnds, float tension);
// Unit tangent at (h, v) between its neighbours: the sum of the two unit directions, or the
// incoming one when they cancel; (0, 0) when all three points are equal.
void CurveTangent(float* tx, float* ty, float prevH, float prevV, float h, float v, float nextH,
                  float nextV);
// The tangent turned by a quarter: (-ty, tx).
void CurveNormalCW(float* nx, float* ny, float prevH, float prevV, float h, float v, float nextH,
                   float nextV);
// The tangent turned the other way: (ty, -tx).
void CurveNormalCCW(float* nx, float* ny, float prevH, float prevV, float h, float v, float nextH,
                    float nextV);
