// Shape primitives of the current port: lines, rectangles, ovals, rounded rectangles,
// arcs and polygons with the five verbs (frame, paint, erase, invert, fill), polygon
// collection and the rectangle helpers (highlight, blend, dim).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// int16 size (10 + 4 x points), Rect bounding box, then the points (v, h); tag 'Aqd1'.
struct Polygon {
  int16_t polySize;
  Rect polyBBox;
  Point polyPoints[1];
};
typedef Polygon** PolyHandle;

void LineTo(int16_t h, int16_t v);
void Line(int16_t dh, int16_t dv);

void FrameRect(const Rect* r);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void InvertRect(const Rect* r);
void FillRect(const Rect* r, const uint8_t pattern[8]);

void FrameOval(const Rect* r);
void PaintOval(const Rect* r);
void EraseOval(const Rect* r);
void InvertOval(const Rect* r);
void FillOval(const Rect* r, const uint8_t pattern[8]);

void FrameRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void PaintRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void EraseRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void InvertRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void FillRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight, const uint8_t pattern[8]);
// Fills the rounded rectangle with the current pen as the caller prepared it: its frame's
// outline recorded as a region and painted (classic ports).
void FillRoundRectViaRgn(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);

void FrameArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void PaintArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void EraseArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void InvertArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void FillArc(const Rect* r, int16_t startAngle, int16_t arcAngle, const uint8_t pattern[8]);

void FramePolygon(PolyHandle poly);
void PaintPolygon(PolyHandle poly);
void ErasePolygon(PolyHandle poly);
void InvertPolygon(PolyHandle poly);
void FillPolygon(PolyHandle poly, const uint8_t pattern[8]);

// Starts collecting the end points of the lines that follow (the pen draws nothing
// meanwhile); the polygon belongs to the caller.
PolyHandle OpenPoly();
// Ends the collection and sets the bounding box.
void ClosePoly();
void KillPoly(PolyHandle poly);
// Appends a point (h high, v low) to the open polygon.
void AddPolyPoint(int32_t packed);
int16_t CountPolyPoints(PolyHandle poly);
// Moves the box (clamped, the whole plane kept) and the points (wrapping).
void OffsetPolygon(PolyHandle poly, int16_t dh, int16_t dv);

// Inverts the rectangle as a highlight (mode 138).
void HiliteRect(const Rect* r);
// Paints the rectangle blended with the colour (mode 32, weights its complement).
void PaintRectBlend(const Rect* r, const RGBColor* color);
// Dims the rectangle with the grey pattern in mode 11.
void DimRect(const Rect* r);
// Inverts on the integer rasterizer without recording anything.
void InvertRectNoRecord(const Rect* r);
