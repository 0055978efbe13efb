// Themes: the frame engine (frame widths, frames drawn from the theme's cells or in a
// vector look, shadow and highlight layers, control frames) and the window-frame calls
// of the window manager (shapes, regions, hit parts, boxes, grow box, outsets).
#pragma once

#include <cstdint>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

struct IxelWindowRecord;

// The current theme's collection ('tval', 'ttra', 'tsha', 'tstg', 'ttxe' ...); an
// empty collection of its own while no theme is loaded.
Collection GetThemeCollection();

// Frame kinds: 0 to 9 window kinds, then the control frames.
enum : int16_t {
  kThemeFrameEditText = 1000,
  kThemeFrameListBox = 1001,
  kThemeFrameFocus = 1002,
  kThemeFramePrimaryGroup = 1003,
  kThemeFramePushButton = 1004,
  kThemeFramePopupButton = 1005,
  kThemeFrameBevelButton = 1007,
  kThemeFrameFrontTab = 1009,
  kThemeFrameBackTab = 1010,
};
// Adornment bits.
enum : int16_t { kThemeAdornDefault = 1, kThemeAdornFocus = 4, kThemeAdornHover = 0x40 };

// 'twsh' item: widths (top, left, bottom, right), four values for the platform, then
// the shadow offsets.
struct ThemeFrameWidths {
  Rect widths;
  int16_t platform[4];
  int16_t dx;
  int16_t dy;
};
static_assert(sizeof(ThemeFrameWidths) == 20);

// The effective widths (the shadow added on its side) and the shadow offsets.
void GetThemeFrameWidths(int16_t kind, ThemeFrameWidths* out);
// The effective widths alone; with addExtra, kinds 0 to 2 get the platform's extra
// frame width on all four sides.
void GetThemeFrameOutset(int16_t kind, Boolean addExtra, Rect* outsets);
void GetThemeWindowStructureRgn(int16_t kind, Boolean addExtra, const Rect* content, RgnHandle rgn);
// Whether the point lies in that structure region, made without a region.
Boolean PtInThemeWindowStructure(int16_t kind, Boolean addExtra, const Rect* content, Point pt);
// Layer 0 (black, below the frame) or 1 (white, above) in the band around rect.
void DrawThemeFrameLayer(const Rect* rect, int16_t kind, int16_t layer);
// The frame of a kind around rect. With structure, rect is in window-structure terms
// and the cells keep their alpha in the destination.
void IxelDrawThemeFrame(Boolean structure, Boolean drawCentre, const Rect* rect, Boolean addExtra,
                        int16_t kind, int16_t state, int16_t adornment);
void DrawThemeBevelLines(const Rect* rect, const RGBColor* light, const RGBColor* dark);
// Leaves the foreground at the line's colour and the pen at its end.
void IxelDrawThemeSeparator(const Rect* rect, int16_t state);
void IxelDrawThemeEditTextFrame(const Rect* rect, int16_t state);
void IxelDrawThemeListBoxFrame(const Rect* rect, int16_t state);
void IxelDrawThemeFocusRect(const Rect* rect, Boolean hasFocus);
void IxelDrawThemePrimaryGroup(const Rect* rect);
void IxelDrawThemePlacard(const Rect* rect, int16_t state);
// Layer 0, the frame (no structure, no extra width), layer 1.
void DrawThemeControlFrame(const Rect* rect, int16_t kind, int16_t state, int16_t adornment,
                           Boolean centre);

// ---- Window-frame calls of the window manager ---------------------------------------
// portRect is the content rectangle as the caller draws it (its frame mode is on).

// Draws the title text of a frame into r (local coordinates of the current port).
typedef void (*ThemeTitleProc)(const Rect* r, const char* title);

// Region codes of GetThemedWindowRegion.
enum : int16_t { kThemeStructureRegion = 32, kThemeContentRegion = 33 };

// Region of a code (0 title bar ... 33 content) around portRect, local coordinates.
void GetThemedWindowRegion(int16_t variant, const Rect* portRect, Boolean hilite, uint32_t flags,
                           int16_t code, RgnHandle out);
// The frame region tested before a hit test (the structure region), made by the caller.
void GetThemeWindowFrameRegion(int16_t variant, Boolean grow, const Rect* portRect, RgnHandle out);
// Part under the local point: 0 title bar, 1 title text, 2 close box, 3 zoom box, 5 drag
// region, 6 grow box or edge, 7 collapse box, 8 title icon, 32 frame, 33 content; false
// outside the structure.
Boolean HitTestThemeWindowFrame(int16_t variant, const Rect* portRect, Boolean active, uint32_t flags,
                                Point pt, int16_t* part);
// The rectangle where the title text goes (local), empty for frames without a title bar.
void GetThemeTitleTextRect(int16_t variant, const Rect* portRect, uint32_t flags, Rect* out);
// Draws the whole frame around portRect in the current port, then the title through titleProc.
void DrawThemeWindowFrame(int16_t variant, const Rect* portRect, Boolean hilite, uint32_t flags,
                          ThemeTitleProc titleProc, IxelWindowRecord* window, const char* title);
// One title-bar box: 0 close, 1 zoom, 2 collapse, 3 title icon, 4 zoom of a zoomed
// window; state 0 inactive, 1 active, 2 pressed, 4 under the mouse.
void DrawThemedTitleBarBox(int16_t variant, const Rect* portRect, int16_t box, uint32_t flags,
                           int16_t state);
// The grow box of a window with the grow-box flag, and the no-grow corner of the others,
// at the top-left point.
void DrawThemeGrowBox(Point topLeft, int16_t size, Boolean small, Boolean active);
void DrawThemeGrowArea(Point topLeft, int16_t size, Boolean small, Boolean active);
// Edge bits of a local point near the frame: 1 left, 2 top, 4 right, 8 bottom.
int16_t HitTestWindowEdges(Point pt, int16_t variant, uint32_t flags, const Rect* portRect);
void SetThemeTitleIconID(int16_t id);
int16_t GetThemeTitleIconID();
// Makes a theme brush the current port's background: 0, or -30560 for an unknown brush.
OSErr IxelSetThemeBackground(int16_t brush, int16_t depth, Boolean colourDevice);
