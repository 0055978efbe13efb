// SVG data in pictures and ".svg" files: told, sized, rendered by the platform's SVG kit into
// 32-bit offscreens with alpha, and drawn into rectangles of the current port.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// More than 10 bytes beginning "<?xml" or "<svg", or more than 20 holding "<svg" at an
// offset from 1 to length - 21.
Boolean IsDonneesSVG(const void* data, int32_t length);
// The nominal size of the outer svg element (width and height, the viewBox filling what is
// missing, whole units); false when no "<svg" starts 20 bytes before the end.
Boolean SVGReadSize(const void* data, int32_t length, int32_t* width, int32_t* height);
// A new offscreen (scale 1, alpha, un-premultiplied) of the picture rendered at width x height
// (0: the nominal size) times deviceScale, turned by angle degrees, the aspect kept when asked;
// the margins (in units) by which the turned box passes the target. Null on any failure.
PortRecord* IxelRenderSVG(const void* data, int32_t length, int32_t width, int32_t height, int32_t deviceScale,
                          double angle, Boolean keepAspect, int32_t* marginX, int32_t* marginY);
PortRecord* IxelSVGToOffscreen(const void* data, int32_t length, int32_t width, int32_t height, Boolean keepAspect);
// Draws into rect of the current port at the display's scale; true when something was drawn.
Boolean IxelDrawSVGInRect(const void* data, int32_t length, const Rect* rect, Boolean keepAspect, double angle);
// The same for a file whose name ends ".svg" (any case).
PortRecord* IxelSVGFileToOffscreen(const char* path, int32_t width, int32_t height, Boolean keepAspect);
Boolean IxelDrawSVGFileInRect(const char* path, const Rect* rect, Boolean keepAspect, double angle);
// True when the path ends ".svg" in any case.
Boolean IsSVGFileName(const char* path);

// The kit's allocator: a null block gives a new 'aSVG' handle of size bytes (1 for 0), else
// the handle is resized (1 for 0); null when memory is short.
Handle SVGAllocHook(Handle block, size_t size);
