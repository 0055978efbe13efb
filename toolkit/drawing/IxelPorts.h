// Offscreen ports: free-standing drawing ports with a pixel store of their own.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The fields of a drawing port that offscreen users read so far.
struct PortRecord {
  int16_t portKind;   // 0 ordinary, 255 ink, 254 grey
  Ptr pixelBase;      // 1: the pixels are the port's own store at drawBase
  int32_t rowBytes;   // bytes per row of the store
  int16_t scale;      // device pixels per coordinate unit
  Rect bounds;        // port coordinates of the first pixel of the store
  Rect portRect;
  Ptr alphaPlane;     // null: no alpha channel; 1: byte 3 of each pixel is its opacity
  int16_t depth;      // bits per pixel
  Ptr drawBase;       // pixel address where portRect begins
};

// Marker of alphaPlane for a 32-bit port whose byte 3 holds the opacity.
inline Ptr const kAlphaInPixels = reinterpret_cast<Ptr>(1);

// A new offscreen port of width x height coordinate units, or null. kind 1 is
// an ink port, 2 a grey port, else the depth is the low byte of kind (under 8
// gives 8). Pixels start zeroed. The current port is unchanged.
PortRecord* NewOffscreenPort(int16_t width, int16_t height, int16_t kind, int16_t scale);
// Largest offscreen whose size comes from outside data (files, resources, the
// clipboard): each side and the pixel count. Callers refuse larger sizes before
// allocating.
constexpr int32_t kMaxOutsideOffscreenSide = 8192;
constexpr int64_t kMaxOutsideOffscreenPixels = 16 * 1024 * 1024;
// True when width and height are positive and within those maxima.
Boolean OutsideOffscreenSizeAllowed(int64_t width, int64_t height);
// Frees the port and its store; null is ignored. A current port stops being current.
void DisposePort(PortRecord* port);
// Address of the first pixel of the store, or null.
Ptr GetPortPixels(const PortRecord* port);
