// Text through FreeType: the face of a port's font, size, style and angle, glyph caches,
// synthesised styles, per-character fallback for Cyrillic, kana and ideographs, measuring,
// ink bounds and drawing into pixel buffers.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;
struct KelvoDrawArea;

// The largest glyph size asked of FreeType, in device pixels: a port's larger size draws and
// measures as this one.
constexpr float kFreeTypeLargestGlyphPixels = 4096.0f;

// Starts fontconfig, FreeType and the face cache once.
void InitFontRenderer();
// Selects the port's face; returns the style bits left to synthesise (bold 0x01,
// underline 0x04, outline 0x08, shadow 0x10).
int16_t SelectPortFace(PortRecord* port, Boolean needCoverage, float angle);
// Width in port units in the current port; 8-bit text is UTF-8.
float MeasureTextFT(const void* text, int32_t length, Boolean isUTF16);
// Width, and the ink bounds in port units relative to the pen.
float TextBoundsFT(PortRecord* port, const void* text, int32_t length, Boolean isUTF16, Rect* bounds);
// Draws in the current port's font, face, size, angle and colours with the baseline at
// (x, y) (port units of area); outX and outY (may be null) get the pen after the text.
void DrawTextFT(KelvoDrawArea* area, float x, float y, const void* text, int32_t length, Boolean isUTF16,
                float* outX = nullptr, float* outY = nullptr);
// Lets go of the port's face and forgets its selection (the port is being closed).
void ReleasePortTextSelection(PortRecord* port);
// Disposes of the glyph image, advance and box caches (the next use makes them again).
void FlushFreeTypeCaches();

// The port's flag for linear (unhinted) advances; new ports take the default.
Boolean GetPortPreciseWidths(PortRecord* port);
void SetPortPreciseWidthsFlag(PortRecord* port, Boolean flag);
void SetPreciseWidthsDefaultFlag(Boolean flag);
Boolean GetPreciseWidthsDefaultFlag();

// Glyph cache statistics since the last reset: look-ups and hits of the image cache.
void GetFreeTypeGlyphCacheStats(uint64_t* lookups, uint64_t* hits);
void ResetGlyphCacheStats();
// The glyph caches emptied, their counts zero, widths not precise by default; the loaded
// faces stay.
void ResetFreeTypeTextState();
