// The display scale: the interface zoom setting, the integer factor of new ports, the
// rescaling of open windows and the conversions between logical and device units.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;
struct BitMap;

// Setting (100 when 0) x device percentage / 100.
int32_t GetDisplayScalePercent();
int32_t GetDisplayScaleSetting();
// The factor of new ports: the percentage rounded up to whole device pixels per unit.
int16_t GetDefaultWindowScale();
// Stores a new setting and rescales every window; nothing when it is the same.
void SetDisplayScalePercent(int32_t percent);
void RefreshDisplayScale();
void ResetDisplayScale();
// 1 for null or while the port records a picture; else its scale, 1 when 0.
int16_t GetWindowScale(const PortRecord* port);
int16_t GetCurrentPortScale();
// The scale word of a bit-map header, 1 when 0 (or for null).
int16_t GetBitMapScale(const BitMap* bits);
// A new scale for a port that records no picture; its store is made again on use.
void SetPortScale(PortRecord* port, int16_t scale);
void ScaleRectPercent(Rect* r, int32_t percent);
// Each side x 100 / percent; a percentage of 0 leaves the rectangle as it is.
void UnscaleRectPercent(Rect* r, int32_t percent);
// A copy of r in device units (one static rectangle, overwritten by the next call).
Rect* ScaleRectByPort(const PortRecord* port, const Rect* r);
void ScalePointByPort(const PortRecord* port, int16_t* h, int16_t* v);

struct WindowDevicePlacement {
  Rect windowRect;  // global
  Rect deviceRect;
};
// Places a window during a rescale; non-zero when it did.
typedef int16_t (*RescaleHook)(void* window, const WindowDevicePlacement* placement);
void SetRescaleHook(RescaleHook hook);
// Gives every window the new factor, keeping its logical size and position on its screen.
void RescaleAllWindows();

// The source and destination rectangles of a scaled blit: (x, y, w, h) at percentage b of a
// surface of surfaceW x surfaceH device pixels (0: size unknown) at factor f, read from (sx, sy).
struct ScaledBlitRects {
  Rect source;
  Rect dest;
};
ScaledBlitRects BlitScaledRects(int32_t b, int32_t x, int32_t y, int32_t w, int32_t h, int32_t surfaceW,
                                int32_t surfaceH, int32_t f, int32_t sx, int32_t sy);
// Copies (sx, sy, w, h) of the surface to (x, y) of the destination, scaled by b percent and
// the surface's factor f (the platform's blit; nothing on X11).
void BlitScaled(PortRecord* destination, int32_t b, int16_t x, int16_t y, int16_t w, int16_t h,
                const void* surface, int16_t f, int16_t sx, int16_t sy, int32_t option);
