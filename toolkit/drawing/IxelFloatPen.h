// The float pen of the current port (location, size, line cap, colours with opacity), the
// shared scratch path of the float shapes and the entry points of curve polygons.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"

// Line caps of the port: the rectangular pen of the classic model, or a cap of the curve renderer.
constexpr int32_t CAP_QD = 0;
constexpr int32_t CAP_ROUND = 1;
constexpr int32_t CAP_BUTT = 2;
constexpr int32_t CAP_SQUARE = 3;

// Drawing verbs of the float calls, curve polygons and float pictures.
enum : int16_t { FRAME = 0, PAINT = 1, ERASE = 2, INVERT = 3, FILL = 4, CLOSED_FRAME = 5 };
constexpr int16_t JOIN_ROUND = 2;

void IxelMoveToF(float h, float v);
void IxelMoveF(float dh, float dv);
// Negative sizes count as 0; the integer pen size follows, at least 1 for a positive size.
void IxelPenSizeF(float width, float height);
void LineCap(int32_t cap);
int32_t GetLineCap();
// Pen 1 x 1, cap CAP_QD (CAP_BUTT when penStyleLines is false), black on white, opaque.
void IxelPenNormalF(Boolean penStyleLines);
// Stored directly: no palette, no colour index, nothing recorded.
void IxelSetForeColorAlpha(uint16_t red, uint16_t green, uint16_t blue, uint8_t opacity);
void IxelSetForeColorAlphaF(uint16_t red, uint16_t green, uint16_t blue, uint8_t opacity);
void IxelSetForeRGBAlpha(const RGBColor* color, uint8_t opacity);
void IxelSetBackColorAlpha(uint16_t red, uint16_t green, uint16_t blue, uint8_t opacity);
void IxelSetBackRGBAlpha(const RGBColor* color, uint8_t opacity);

// The shared scratch path ('bzsh'), grown to at least count points (contents not kept) with
// its current count set to count; null when memory is short (the count is then 0).
CurvePointF* EnsureCurvePoints(int32_t count);
CurvePointF* GetCurvePoints();
int32_t GetCurvePointCount();

// DrawCurvePolygon with the verb and the standard options (square caps, round joins, the
// port's pen width, miter 1).
void IxelDrawCurvePolygonVerb(int16_t verb, const CurvePointF* points, int32_t count);
void IxelFrameCurvePolygon(const CurvePointF* points, int32_t count);
void IxelPaintCurvePolygon(const CurvePointF* points, int32_t count);
void IxelEraseCurvePolygon(const CurvePointF* points, int32_t count);
void IxelInvertCurvePolygon(const CurvePointF* points, int32_t count);
// Stores the pattern as the port's fill pattern first.
void IxelFillCurvePolygon(const CurvePointF* points, int32_t count, const uint8_t pattern[8]);
