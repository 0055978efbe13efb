// Curve polygons: the one entry through which float shapes and curves reach the pixels or
// a picture, the curve renderer with its plain-colour and layered routes, the fast stroke
// of one line, and the text of curve comments with its reader.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"

struct PortRecord;

// Picture comment kind of curve comments.
constexpr int16_t kCurveCommentKind = 5479;

// The single colour a verb draws with: 16-bit components, opacity 0..255.
struct PlainColour {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
  uint16_t opacity;
};

// Records the path into an open picture, or draws it in the current port (nothing while the
// pen is hidden). cap: 0 round, 1 square, 2 butt; join and miter are carried into pictures;
// a width of 0 is the larger of the port's float pen width and height.
void DrawCurvePolygon(const CurvePointF* points, int32_t count, int16_t verb, int16_t cap, int16_t join,
                      float width, float miter);
// Draws into the given port.
void RenderCurvePolygon(PortRecord* port, const CurvePointF* points, int32_t count, int16_t verb,
                        int16_t flag1, int16_t cap, float miter, float width, int16_t join, int16_t flag2);
void RenderCurvePolygonIfVisible(PortRecord* port, const CurvePointF* points, int32_t count, int16_t verb,
                                 int16_t flag1, int16_t cap, float miter, float width, int16_t join,
                                 int16_t flag2);
// True when the verb can be drawn in the port with the one colour written to out.
bool PlainColourForVerb(const PortRecord* port, int16_t verb, PlainColour* out);
// Strokes one straight line in the current port; a width of 0 or less is the pen's larger side.
void IxelStrokeLineF(int16_t cap, int16_t flag, float startH, float startV, float endH, float endV,
                     float width);
// Integer bounds of every anchor and control grown by width / 2 (right and bottom one past).
void CurveBounds(const CurvePointF* points, int16_t count, Rect* out, float width);
// CurveBounds, or (0, 0, 0, 0) for no point.
void CurveBoundsOrEmpty(const CurvePointF* points, int16_t count, Rect* out, float width);
// Fill kind of the renderer for a verb.
int16_t FillKindOfVerb(int16_t verb);
int16_t VerbToCurveCode(int16_t verb);
int16_t CurveCodeToVerb(int16_t code);
// A new 'Abz1' handle holding the start-comment text (no terminator); null when memory is short.
Handle BuildCurveComment(const CurvePointF* points, int16_t count, int16_t verb, int16_t flag, int16_t cap,
                         int16_t join, float miter);
// The next blank-separated number before end; false when none is there or it is not ended
// by a blank (the cursor is then left alone).
bool ReadCommentNumber(const char** cursor, const char* end, float* out);
typedef void (*CurvePointTransform)(float* h, float* v);
// 1 when the comment was a curve comment and was handled, else 0. A start comment is
// re-recorded into the current picture or kept as the pending curve; the end comment draws
// the pending curve (when draw) and releases it.
int16_t ReadCurveComment(const char* data, int32_t length, Boolean reRecord, Boolean draw,
                         CurvePointTransform transform);
void SetInCurveFlag(uint8_t flag);
uint8_t GetInCurveFlag();
