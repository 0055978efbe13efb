// Rotated rectangles (outline, region, bounding box, hit tests), the interactive
// rotation handle, points and tenths of a millimetre, and dashed, dotted and wavy lines.
// Angles are degrees, counter-clockwise on screen, about the rectangle's centre.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"
#include "engine/drawing/Poignees.h"

struct DocumentPartition;

// 32-bit rectangle and point for positions in long documents.
struct RectLong32 {
  int32_t left, top, right, bottom;
};
struct PointLong32 {
  int32_t x, y;
};

void TournePointRect(int16_t angle, const RectLong32* r, PointLong32* pt);
void TournePointRectF(int16_t angle, const RectF* r, PointF* pt);
void TourneVecteur(int16_t angle, PointF* out, float x, float y);
void RectEnglobantTourneF(const Rect* r, int16_t angle, Rect* out);
// A new region the caller disposes.
RgnHandle RegionRectTournee(const Rect* r, int16_t angle);
void FrameRectTourne(const Rect* r, int16_t angle);
void FrameRectAngle(const Rect* r, int16_t angle);
// The rectangle framed, styled when a style (not 0) is given and styled frames are on.
void FrameRectStyle(const Rect* r, int16_t style);
void PaintRectAngle(const Rect* r, int16_t angle);
// The point is packed: v in the high 16 bits, h in the low.
bool PtInRectAngle(int32_t point, const Rect* r, int16_t angle);
bool PtInRectLongAngle(PointLong32 pt, const RectLong32* r, int16_t angle);

// Coordinates turned by angle about the centre (cx, cy): the pen moved or drawn to the
// turned point, a relative move or line along the turned vector, and the pen read back in
// the unturned coordinates.
void MoveToRotation(float h, float v, int16_t angle, float cx, float cy);
void LineToRotation(float h, float v, int16_t angle, float cx, float cy);
void MoveRotation(float dh, float dv, int16_t angle);
void LineRotation(float dh, float dv, int16_t angle);
void GetPenRotation(int16_t angle, float cx, float cy, PointF* out);

// Guide lines and rotated outline of a rectangle being turned (view mode 1 only).
void DessineGuideRotation(DocumentPartition* doc, const Rect* r, int16_t angle);
// Angle held to limit / 2 on either side of 0; limit above 359 leaves it free.
int16_t LimiteAngleRotation(int32_t angle, int16_t limit);

int16_t PointsVersDixiemesMm(int16_t points);
int16_t DixiemesMmVersPoints(int16_t tenths);

// period in pixels, dash a fraction of it; a negative pen width takes the pen's larger side.
void LigneTirets(float x0, float y0, float x1, float y1, float period, float dash, float penWidth);
void LignePointillee(float x0, float y0, float x1, float y1, float dotSize);
void LigneOndulee(float x0, float y0, float x1, float y1, float size);
