// Float shapes: rectangles, ovals, rounded and corner-rounded rectangles, arcs, polygons,
// regions and lines at float coordinates, drawn anti-aliased on float ports (or recorded into
// an open float picture) and by the classic calls on classic ports; shape paths for the
// gradient calls and coloured rectangle frames.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelShapes.h"

void IxelDrawRectF(int16_t verb, const RectF* r);
void IxelFrameRectF(const RectF* r);
void IxelPaintRectF(const RectF* r);
void IxelEraseRectF(const RectF* r);
void IxelInvertRectF(const RectF* r);
void IxelFillRectF(const RectF* r, const uint8_t pattern[8]);

void IxelDrawOvalF(int16_t verb, const RectF* r);
void IxelFrameOvalF(const RectF* r);
void IxelPaintOvalF(const RectF* r);
void IxelEraseOvalF(const RectF* r);
void IxelInvertOvalF(const RectF* r);
void IxelFillOvalF(const RectF* r, const uint8_t pattern[8]);

// radiusH and radiusV are corner radii (reduced to half the sides).
void IxelDrawRoundRectF(int16_t verb, const RectF* r, float radiusH, float radiusV);
void IxelFrameRoundRectF(const RectF* r, float radiusH, float radiusV);
void IxelPaintRoundRectF(const RectF* r, float radiusH, float radiusV);
void IxelEraseRoundRectF(const RectF* r, float radiusH, float radiusV);
void IxelInvertRoundRectF(const RectF* r, float radiusH, float radiusV);
void IxelFillRoundRectF(const RectF* r, const uint8_t pattern[8], float radiusH, float radiusV);

// Four corner radii, scaled down together where a side is too short; no classic fallback.
void IxelDrawCornerRectF(int16_t verb, const RectF* r, float topLeft, float topRight, float bottomLeft,
                         float bottomRight);
void IxelFrameCornerRectF(const RectF* r, float topLeft, float topRight, float bottomLeft, float bottomRight);
void IxelPaintCornerRectF(const RectF* r, float topLeft, float topRight, float bottomLeft, float bottomRight);
void IxelEraseCornerRectF(const RectF* r, float topLeft, float topRight, float bottomLeft, float bottomRight);
void IxelInvertCornerRectF(const RectF* r, float topLeft, float topRight, float bottomLeft, float bottomRight);
void IxelFillCornerRectF(const RectF* r, const uint8_t pattern[8], float topLeft, float topRight,
                         float bottomLeft, float bottomRight);

// Angles in degrees clockwise from 12 o'clock; verbs other than FRAME draw the wedge.
void IxelDrawArcF(int16_t verb, const RectF* r, int16_t startAngle, int16_t arcAngle);
void IxelFrameArcF(const RectF* r, int16_t startAngle, int16_t arcAngle);
void IxelPaintArcF(const RectF* r, int16_t startAngle, int16_t arcAngle);
void IxelEraseArcF(const RectF* r, int16_t startAngle, int16_t arcAngle);
void IxelInvertArcF(const RectF* r, int16_t startAngle, int16_t arcAngle);
void IxelFillArcF(const RectF* r, int16_t startAngle, int16_t arcAngle, const uint8_t pattern[8]);
// The arc's path (the wedge's centre appended for verbs other than FRAME) in the scratch path;
// its point count, 0 when memory is short.
int32_t BuildArcPath(int16_t verb, const RectF* r, int16_t startAngle, int16_t arcAngle);

void IxelDrawPolygonF(int16_t verb, PolyHandle poly);
void IxelFramePolygonF(PolyHandle poly);
void IxelPaintPolygonF(PolyHandle poly);
void IxelErasePolygonF(PolyHandle poly);
void IxelInvertPolygonF(PolyHandle poly);
void IxelFillPolygonF(PolyHandle poly, const uint8_t pattern[8]);

// Regions are drawn by the classic region calls; nothing on a float port with a picture open.
void IxelDrawRgnF(int16_t verb, RgnHandle rgn);
void IxelFrameRgnF(RgnHandle rgn);
void IxelPaintRgnF(RgnHandle rgn);
void IxelEraseRgnF(RgnHandle rgn);
void IxelInvertRgnF(RgnHandle rgn);
void IxelFillRgnF(RgnHandle rgn, const uint8_t pattern[8]);

// A line from the float pen, which then moves there.
void IxelLineToF(float h, float v);
void IxelLineF(float dh, float dv);
// The outline of a pen rectangle swept along a line, into the scratch path; its point count.
int32_t PenLineOutline(float ha, float va, float hb, float vb, float penWidth, float penHeight);

// Appends one curve point to a path handle ('Aaa2'); false when memory is short.
bool AddPoint(Handle path, float inH, float inV, float anchorH, float anchorV, float outH, float outV);
// The shape record of CreatePathFromShape: a rectangle and a corner radius.
struct FloatShapeRecord {
  RectF rect;
  float radius;
};
// Shape kinds: 0 rectangle, 1 rounded rectangle, 3 ellipse, 4 line, 5 rectangle with rounded
// top corners. A new 'Aaa2' path inset by half the pen width (empty for another kind); null
// when memory is short.
Handle CreatePathFromShape(int32_t kind, const FloatShapeRecord* shape, float penWidth);

// Frames the rectangle with a pen of that width in a colour of components 0..1.
void IxelFrameRectColorF(const RectF* r, float penWidth, float red, float green, float blue);
void IxelFrameRectRGBF(const RectF* r, float penWidth, float red, float green, float blue);
void IxelFrameRectGreyF(const RectF* r, float penWidth, float grey);
void IxelFrameRectColor(const Rect* r, float penWidth, float red, float green, float blue);
void IxelFrameRectRGB24(const Rect* r, int32_t rgb, float penWidth);
void IxelFrameRectGrey(const Rect* r, float penWidth, float grey);
