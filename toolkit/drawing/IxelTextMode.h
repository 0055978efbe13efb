// Text mode of the toolkit, typed bytes to UTF-16, whole text files with encoding
// conversion and byte-order marks, and the geometry of rotated edit records.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

struct TERec;
typedef TERec** TEHandle;
struct Polygon;
typedef Polygon** PolyHandle;

// True when the toolkit works with UTF-16 text and UTF-8 file names (the platform's
// answer on Linux, so true until set).
Boolean IsUnicodeTextMode();
// Sets the mode and the file layer's wide-file-name flag with it; returns that flag's
// previous value.
Boolean SetUnicodeTextMode(Boolean on);
// The Unicode mode, no Shift-JIS lead byte held.
void ResetTextModeState();
// True when the interface can show the text (length bytes) as it stands: valid UTF-8;
// in the 8-bit mode also only characters below U+0100. An empty text always passes.
Boolean TexteAffichableInterface(const char* text, int32_t length, Boolean unicodeMode);

uint16_t MacRomanCharToUnichar(uint8_t b);
// A typed Shift-JIS byte: 0 while a lead byte is held (for 60 ticks at most).
uint16_t ShiftJISKeyToUnichar(uint8_t b);

// The whole file converted (source -1: detected, its byte-order mark skipped), the
// terminating zero converted too; give it back with ReleaseConvertedString. Null for
// a null file or when it cannot be read.
void* ReadTextFileConverted(FILE* file, int16_t source, int16_t target, int32_t* outLength);
// Appends the converted text; at the start of the file a byte-order mark first.
// True when every byte was written.
Boolean WriteTextFileConverted(FILE* file, const void* text, int32_t length, int16_t source, int16_t target);

// Rotation of edit records about the centre of their destination rectangle by their
// angle (degrees, counter-clockwise on the screen).
void RotateTEVector(const TERec* te, float dx, float dy, Point* out);
void RotateTEPoint(const TERec* te, Point pt, Point* out);
// Top-left, top-right, bottom-left, bottom-right.
void RotateTERectCorners(const TERec* te, Point out[4]);
// A new polygon of the outline of r rotated about the record's centre.
PolyHandle RotatedRectPoly(const TERec* te, const Rect* r);
// A new region of the same outline (at angle 0 the rectangle itself); null when memory
// is short.
RgnHandle RotatedRectRgn(const TERec* te, const Rect* r);
// The record's view rectangle turned the same way.
RgnHandle RotatedViewRgn(const TERec* te);
