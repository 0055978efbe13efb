// Theme windows: regions by code, the part under the mouse, resize edges, the frame,
// its title-bar widgets and the title.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

struct IxelWindowRecord;

// Attribute bits.
enum : uint32_t {
  kThemeWindowResizable = 0x1,
  kThemeWindowZoomBox = 0x18,
  kThemeWindowCloseBox = 0x20,
  kThemeWindowCollapseBox = 0x40,
  kThemeWindowTitle = 0x80,
  kThemeWindowCollapsed = 0x100,
  kThemeWindowAltZoom = 0x200,
};

// Title drawing: (rect, depth, colour device, data).
typedef void (*ThemeWindowTitleProc)(const Rect* r, int16_t depth, Boolean colour, void* data);

void IxelGetThemeWindowRegion(int16_t kind, const Rect* content, int16_t state, const void* metrics,
                              uint32_t attributes, int16_t code, RgnHandle region);
Boolean IxelGetThemeWindowRegionHit(int16_t kind, const Rect* content, int16_t state, const void* metrics,
                                    uint32_t attributes, Point where, int16_t* code);
void IxelDrawThemeWindowFrame(int16_t kind, const Rect* content, int16_t state, const void* metrics,
                              uint32_t attributes, ThemeWindowTitleProc title, IxelWindowRecord* window,
                              void* titleData);
void IxelDrawThemeTitleBarWidget(int16_t kind, const Rect* content, int16_t state, const void* metrics,
                                 uint32_t attributes, int16_t widget);
// Widget 0 close, 1 zoom, 2 collapse, 3 title icon, 4 alternate zoom, laid out in the
// title-bar rect bar (vertical when not horizontal, its far end the bottom).
void GetTitleBarWidgetRect(Boolean horizontal, Boolean utility, uint32_t attributes, const Rect* bar,
                           int16_t widget, int16_t state, Rect* out, int16_t* gap, int16_t* gap2);
void SetThemeTitleBarIconId(int16_t id);
// Gives the back end the frame geometry of the window's kind around content: the frame
// widths and the platform values, and the content at the origin less the shadow.
void IxelApplyThemeWindowFrame(IxelWindowRecord* window, const Rect* content, Boolean flag);
