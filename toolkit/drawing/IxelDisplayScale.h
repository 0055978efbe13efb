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
