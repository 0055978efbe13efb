// Text runs of the back end at the current port's float pen.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"

// Width of count bytes (or UTF-16 units with wide) in the current port's font and size.
float MeasureTextWidth(const void* text, int32_t count, Boolean wide);
// The same width; out (when given) gets (0, -ascent, width, descent) of the port font.
float MeasureTextBounds(const void* text, int32_t count, Boolean wide, RectF* out);
// Draws count bytes (or UTF-16 units) at the float pen and advances the pen by the drawn
// width along the text angle; nothing for a count of 0 (DrawPortText).
void DrawTextHook(const void* text, int32_t count, Boolean wide);

struct KelvoDrawArea;
// The pieces of DrawPortText: the width and the ink box relative to the pen (y down, port
// units) in the current port, and the glyphs drawn into a view of its pixels with the
// baseline at (x, y) of the view; false when the font back end is not ready.
float MeasureTextInk(const void* text, int32_t count, Boolean wide, Rect* ink);
Boolean DrawTextRunInto(KelvoDrawArea* view, float x, float y, const void* text, int32_t count, Boolean wide);
// The port's store seen from portRect's top-left corner; false when it has none.
Boolean PortPixelView(const PortRecord* port, KelvoDrawArea* view);

// The back end's brackets of a text drawing call: the begin hook's state (0 here) goes to the
// step hook after the drawing; Mark and Clear set and clear the current port's drawing-text flag.
int32_t TextDrawBeginHook();
void TextDrawStepHook(int32_t state);
void TextDrawEndHook();
void MarkPortDrawingText();
void ClearPortDrawingText();
