// Small string, number, path and system helpers of the Ixel toolkit.
#pragma once

#include "toolkit/core/IxelTypes.h"
#include "toolkit/files/IxelFileReply.h"

// Paths and names.
char* EnsureTrailingSlash(char* path);
Boolean HasDotExtension(const char* name, const char* extension);
const char* GetApplicationFileName();
void CopyApplicationPath(char* buffer, int32_t size);  // always terminated within size

// Runs the platform's file selector with the preview callback; with plain set,
// or while Shift is held, without it (a file whose preview fails can still be
// chosen). Returns the selector's result.
int16_t RunFileSelector(const char* prompt, StandardFileReply* reply, Boolean plain,
                        FileFilterProc preview, void* previewData);

// Length-prefixed <-> zero-terminated, in a buffer of at least 256 bytes.
char* PToCStrInPlace(char* buffer);
char* CToPStrInPlace(char* buffer);
int16_t CStrLen16(const char* s);
char* FourCCToText(OSType code, char* out);  // out holds 5 bytes

// Numbers and bits.
int32_t MulDivFloat(int32_t a, int32_t b, int32_t c);
uint16_t TakeHighBits(int16_t* word, int16_t n);
void SwapU16(uint16_t* a, uint16_t* b);
Boolean KeyMapBitIsSet(const unsigned char* keyMap, int16_t keyCode);  // 16-byte key map

// Geometry.
Boolean PtInRectHV(int16_t h, int16_t v, const Rect* r);

// A polygon handle (i16 size, bounds, then v/h points) as a handle of point
// triples for the anti-aliased renderer: per point, three (x, y) float pairs.
struct BezierPoint {
  float x;
  float y;
};
static_assert(sizeof(BezierPoint) == 8);
Handle PolygonToBezierPath(Handle polygon);

// Process-wide values.
void GetHighlightColor(RGBColor* color);
void SetHighlightColor(const RGBColor* color);
uint16_t GetToolkitAuxValue();
void SetToolkitAuxValue(uint16_t value);
// The highlight colour and the auxiliary value back as at start; the application's file
// name, set once at start, stays.
void ResetStringsState();

// Draws the theme backdrop again when the display window exists.
void RedrawThemeBackdrop(void* ignored);
