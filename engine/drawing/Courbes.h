// Curves of the score drawing: one segment of a tie, slur or beam link in one of eight styles.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct CurvePointF;

// The background of curve editors: dark blue with grid lines every 16 and every 80 pixels
// from the rectangle's top-left edges.
void DessineFondGraphe(const Rect* r);

// One segment of a link in the current port with its colour; 16-bit drawing units. Nothing
// when the segment is wider than 10000.
void DessineCourbeLiaison(int16_t style, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx,
                          float parametre, int32_t cy, int32_t epaisseur);
// A pen line between two points, each coordinate held to the 16-bit drawing plane.
void LigneBornee(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A corner point of a curve path at (x, y): both handles on the point.
CurvePointF CoinCourbe(float x, float y);
