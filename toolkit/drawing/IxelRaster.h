// The integer rasterizer: pen runs, lines and rectangles of classic ports turned into
// pixel spans clipped by the drawing clip region.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

// Fills the pixel rectangle x1..x2 x y1..y2 (inclusive) of the current port; the last
// two are y1 + bounds.top and bounds.left.
typedef void (*SpanFillProc)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t localV,
                             int16_t boundsLeft);
// The colour of one pixel; -1 when it cannot be read.
typedef int16_t (*PixelReadProc)(int16_t x, int16_t y, RGBColor* out);
// Copies pixels x1..x2-1 of row y to (dx, dy) of the same port.
typedef void (*SpanMoveProc)(int16_t x1, int16_t y, int16_t x2, int16_t dx, int16_t dy);

struct SpanCallbacks {
  void* unused;
  SpanFillProc fill;
  PixelReadProc read;
  SpanMoveProc move;
};

// The callbacks, installed together by the platform layer and saved and restored
// together around region recording.
void InstallSpanCallbacks(const SpanCallbacks* callbacks);
void GetSpanCallbacks(SpanCallbacks* out);

// The drawing clip: the current port's drawable area in pixel coordinates; null
// before graphics start-up.
RgnHandle GetDrawClipRgn();
// Creates the drawing clip as (-32000, -32000, 32000, 32000); false when memory is short.
Boolean InitDrawClip();
void InvalidateDrawClip();
void EnableDrawClipInvalidation(Boolean flag);
Boolean IsDrawClipDirty();
void SetDrawClipRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
void ValidateDrawClip();
void ValidateDrawClipOfPort(struct PortRecord* port);

// Emits the part of the pixel rectangle (inclusive) inside the drawing clip.
void ClipAndEmitRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Pen primitives in local coordinates.
void DrawPenRun(int16_t x1, int16_t y, int16_t x2);
void DrawPenColumn(int16_t x, int16_t y1, int16_t y2);
void RasterLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void RasterFrameRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
void RasterFillRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
void RasterEraseRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
// Prepares the pen of the current port for a fill: 0 pattern, 1 erase, 2 black,
// 3 text, 4 invert, 5 paint, 6 highlight. Call between Save/RestoreDrawingState.
void SetupFillPen(int16_t kind);
// Asks the next invert fill to draw as a highlight.
void ClearHighlightBit();
// The 1-bit bitmap that BitmapBitSource reads (the glyph maker makes it current):
// base, row length in bytes and the x offset of its first pixel.
void SetBitmapBitSource(const uint8_t* base, int32_t rowBytes, int16_t xOffset);
// 0 when the bit of pixel (x, y) is set, 10 when it is clear.
int16_t BitmapBitSource(int16_t x, int16_t y);
// Colour of a pixel (local coordinates), or white and -1 outside the drawing clip.
int16_t GetCPixel(int16_t h, int16_t v, RGBColor* out);
void SetCPixel(int16_t h, int16_t v, const RGBColor* color);

void SetPictureDrawingFlag(Boolean flag);
Boolean GetPictureDrawingFlag();
void SetCopySwitchA(Boolean flag);
Boolean GetCopySwitchA();
void SetCopySwitchB(Boolean flag);
Boolean GetCopySwitchB();
