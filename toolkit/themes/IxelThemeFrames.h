// Themes: the current theme's settings collection and the window-frame routines
// (shapes, regions, hit parts, boxes, grow box, outsets) of the built-in classic frame.
#pragma once

#include <cstdint>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

struct IxelWindowRecord;

// The settings of the current theme ('tval', 'ttra', 'tsha', 'tstg', 'ttxe' ...), made
// empty on first use.
Collection GetThemeCollection();

// Draws the title text of a frame into r (local coordinates of the current port).
typedef void (*ThemeTitleProc)(const Rect* r, const char* title);

// Region codes of GetThemedWindowRegion.
enum : int16_t { kThemeStructureRegion = 32, kThemeContentRegion = 33 };

// Widths the frame of a variant adds around the port rectangle (top, left, bottom, right).
void GetThemeFrameOutset(int16_t variant, Boolean grow, Rect* outsets);
// Region 32 (structure) or 33 (content) around portRect, local coordinates.
void GetThemedWindowRegion(int16_t variant, const Rect* portRect, Boolean hilite, uint32_t flags,
                           int16_t code, RgnHandle out);
// The frame region tested before a hit test (the structure region), made by the caller.
void GetThemeWindowFrameRegion(int16_t variant, Boolean grow, const Rect* portRect, RgnHandle out);
// Part under the local point: 0 title bar, 1 frame edge, 2 close box, 3 zoom box, 6 grow box,
// 7 collapse box, 8 window-menu icon, 33 content; false outside the structure.
Boolean HitTestThemeWindowFrame(int16_t variant, const Rect* portRect, Boolean active, uint32_t flags,
                                Point pt, int16_t* part);
// The rectangle where the title text goes (local), empty for frames without a title bar.
void GetThemeTitleTextRect(int16_t variant, const Rect* portRect, uint32_t flags, Rect* out);
// Draws the whole frame around portRect in the current port, then the title through titleProc.
void DrawThemeWindowFrame(int16_t variant, const Rect* portRect, Boolean hilite, uint32_t flags,
                          ThemeTitleProc titleProc, IxelWindowRecord* window, const char* title);
// One title-bar box: 0 close, 1 zoom, 2 collapse, 3 window-menu icon, 4 zoom of a zoomed
// window; state 0 inactive, 1 active, 2 pressed.
void DrawThemedTitleBarBox(int16_t variant, const Rect* portRect, int16_t box, uint32_t flags,
                           int16_t state);
// The grow box of a window with the grow-box flag, and the plain grow area of the others,
// size x size at the top-left point.
void DrawThemeGrowBox(Point topLeft, int16_t size, Boolean small, Boolean active);
void DrawThemeGrowArea(Point topLeft, int16_t size, Boolean small, Boolean active);
// Edge bits of a local point near the frame: 1 left, 2 top, 4 right, 8 bottom.
int16_t HitTestWindowEdges(Point pt, int16_t variant, uint32_t flags, const Rect* portRect);
void SetThemeTitleIconID(int16_t id);
int16_t GetThemeTitleIconID();
// Makes a theme brush the current port's background: 0, or -30560 for an unknown brush.
OSErr IxelSetThemeBackground(int16_t brush, int16_t depth, Boolean colourDevice);
