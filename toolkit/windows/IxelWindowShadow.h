// Window shadows, rounded corners, transparency and the blurred backdrop drawn when the
// windows are composed into the screen buffer; a small image type with a box blur.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct KelvoDrawArea;
struct IxelWindowRecord;
struct WindowShadowSettings;

// A 1-byte mask or shadow (0 inside / full shadow, 255 outside / none) or a 3-byte
// blue, green, red image; pixels null when a side is not positive.
struct RawImage {
  int16_t width;
  int16_t height;
  int16_t bytesPerPixel;
  uint8_t* pixels;
};

// Held by the window (shapeBuffers[0]).
struct WindowShadowRecord {
  RawImage* cornerMask;   // device pixels of the backing store; null without rounded corners
  RawImage* shadowImage;  // null without a soft shadow
  int16_t offsetX;        // shadow image's left edge relative to the window's, device pixels
  int16_t offsetY;
};

// Null when memory is short or a side is out of range.
RawImage* NewRawImage(int32_t width, int32_t height, int16_t bytesPerPixel, uint8_t fill);
void DisposeRawImage(RawImage* image);

Boolean HasSoftShadow(const WindowShadowSettings* shadow);
Boolean HasRoundedCorners(const int16_t frameSettings[9]);

// rect (top, left, bottom, right) clipped to the image; its pixels become 0.
void ClearRawImageRect(RawImage* image, const Rect* rect);
// Grows (negative margins crop) the image around its pixels, the new ones filled.
void PadRawImage(RawImage* image, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 uint8_t fill0, uint8_t fill1, uint8_t fill2);
// A 3-byte copy of a rectangle of device pixels of the area; outside it 0.
RawImage* RawImageFromDrawArea(const KelvoDrawArea* area, const Rect* rect);
// Running-sum box blur in up to passes + 1 passes whose half-widths add up to the radius;
// a 1-byte mask (pixels at 0 give 0) is padded along with the image.
void BoxBlurRawImage(RawImage* image, RawImage* mask, int16_t passes, uint8_t fill0,
                     uint8_t fill1, uint8_t fill2, float radius);
// The half-widths BoxBlurRawImage uses for a radius: their count (at most 8 written).
int32_t BoxBlurHalfWidths(float radius, int16_t passes, int32_t* out, int32_t max);
// Blurs rect (logical) of target in place, seen through an overlay and a mask.
void BlurDrawAreaRect(KelvoDrawArea* target, const Rect* rect, const KelvoDrawArea* overlayArea,
                      const Rect* overlayRect, const RawImage* mask, int32_t maskLeft,
                      int32_t maskTop, int32_t radius, int16_t passes, uint8_t fill0,
                      uint8_t fill1, uint8_t fill2);

// frameRect: (0, 0, width, height) of the window's backing store, logical units.
void BuildWindowShadow(IxelWindowRecord* window, const Rect* frameRect, const int16_t frameSettings[9]);
// windowRect in screen units; only the part inside clip is drawn.
void DrawWindowShadow(KelvoDrawArea* screenBuffer, IxelWindowRecord* window, const Rect* windowRect,
                      const Rect* clip);
void DrawWindowBody(IxelWindowRecord* window, const KelvoDrawArea* windowArea,
                    KelvoDrawArea* screenBuffer, const Rect* windowRect, const Rect* clip);
void DisposeWindowShadow(IxelWindowRecord* window);
WindowShadowRecord* GetWindowShadowRecord(const IxelWindowRecord* window);
