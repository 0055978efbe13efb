// Text helpers around the FreeType renderer: run-by-run widths, drawing that respects
// picture recording, text angles, the text rendering mode, precise widths and the
// right-to-left flag.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// The current port's text rotation angle in degrees.
void TextAngle(float angle);
float GetTextAngle();
// The same for a port (null: the current port).
void SetPortTextAngle(PortRecord* port, float angle);
float GetPortTextAngle(PortRecord* port);

// Stretch of scaled picture text; 0 reads as 1.
float SetTextStretch(float factor);
float GetTextStretch();
// Ratio for the widths text styles add; a numerator of 0 scales nothing.
void SetTextScaleRatio(int16_t denomH, int16_t denomV, int16_t numerH, int16_t numerV);
void GetTextScaleRatio(int16_t* denomH, int16_t* denomV, int16_t* numerH, int16_t* numerV);

void SetRightToLeftText(Boolean flag);
Boolean IsRightToLeftText();
// Sets the flag when a unit is of an Arabic or Hebrew bidi class.
void MarkRightToLeftText(const uint16_t* text, int32_t count);

// Theme text sections: inside one the theme's rendering mode holds.
void BeginThemeTextRendering();
void EndThemeTextRendering();
// 0 monochrome, 1 grey, 2 (and other values) subpixel; 2 at start.
void SetTextRenderMode(int16_t mode);
// No stretch or ratio, left to right, outside theme text, the default render mode.
void ResetTextMeasureSettings();
int16_t GetTextRenderMode();
int16_t GetEffectiveTextRenderMode();

// Default precise-widths flag of new ports; Set returns the old flag.
Boolean GetPreciseWidthsDefault();
Boolean SetPreciseWidthsDefault(Boolean flag);
// The current port's flag (linear advances); returns the old one.
Boolean SetPortPreciseWidths(Boolean flag);

// Widths in the current port, text cut at control characters (below 32), which add nothing.
float CharWidthF(uint8_t c);
float TextWidthF(const char* text, int32_t offset, int32_t length);
float CStringWidthF(const char* text);
float MeasureTextRuns(const void* text, int32_t offset, int32_t count, Boolean isUTF16);
// floor(width + 0.5), 0x7FFF for 0x8000 or more.
int16_t TextWidthRounded(const void* text, int32_t offset, int32_t length, Boolean isUTF16);
float PortTextWidthF(PortRecord* port, const void* text, int32_t offset, int32_t count, Boolean isUTF16);
// Width and the rectangle (0, -ascent, width, descent) with port current.
float PortTextMeasureHook(PortRecord* port, const void* text, int32_t offset, int32_t length, Boolean isUTF16,
                          float rect[4]);

// Draws at the current port's pen unless it records a picture.
void DrawTextUnlessRecording(const void* text, int32_t offset, int32_t length, Boolean isUTF16);
void DrawTextInPortF(PortRecord* port, const void* text, int32_t offset, int32_t length, Boolean isUTF16);
// Draws at a temporary angle in port (null: the current port).
void DrawTextRotated(PortRecord* port, const void* text, int32_t offset, int32_t length, Boolean isUTF16,
                     float angle);

// Text drawn in a box through a temporary edit record in the current port. Null or empty
// eraseRect: drawn over the background as it is. layout breaks the lines again; centre
// centres the lines vertically when they are lower than the box.
void TETextBoxEx(const void* text, int32_t length, const Rect* eraseRect, const Rect* box, Boolean layout,
                 Boolean centre, int16_t just, int32_t encoding);
// MacRoman and UTF-8 text, erased box, no centring.
void TETextBox(const void* text, int32_t length, const Rect* box, int16_t just);
void TETextBoxUTF8(const void* text, int32_t length, const Rect* box, int16_t just);
