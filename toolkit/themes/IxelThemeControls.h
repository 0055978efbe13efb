// Theme tracks and scroll bars (the track geometry, drawing, hit tests, thumb regions,
// drag limits, thumb position and value), and the control-part calls of the control
// manager: button bounds, edit-text frames and tabs.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

enum : uint16_t {
  kThemeTrackHorizontal = 1,
  kThemeTrackRightToLeft = 2,
  kThemeTrackShowThumb = 4,
};

// Part codes of the hit tests.
enum : int16_t {
  kThemePartFirstArrow = 20,
  kThemePartSecondArrow = 21,
  kThemePartPageMin = 22,
  kThemePartPageMax = 23,
  kThemePartThumb = 129,
};

struct ThemeTrackDrawInfo {
  int16_t kind;  // 0, 1 scroll bars; 2, 6 sliders
  Rect bounds;   // scroll bars: without the arrows
  int32_t min;
  int32_t max;
  int32_t value;
  uint16_t attributes;
  uint8_t enableState;  // 0 active, 2 nothing to scroll, others inactive
  uint8_t pressState;   // 8 thumb pressed; with 0x80 thumb under the mouse
  int32_t viewSize;     // scroll bars: proportional thumb
};

// (track bounds, user data, depth, colour device).
typedef void (*ThemeTrackEraseProc)(const Rect* r, void* user, int16_t depth, Boolean colour);

// Each given rect is first made empty.
void GetTrackRects(const ThemeTrackDrawInfo* info, Rect* bounds, Rect* thumb, Rect* before, Rect* after,
                   Rect* firstArrow, Rect* secondArrow);
void IxelDrawThemeTrack(const ThemeTrackDrawInfo* info, const void* unused, ThemeTrackEraseProc erase, void* user);
Boolean IxelHitTestThemeTrack(const ThemeTrackDrawInfo* info, Point where, int16_t* part);
void IxelGetThemeTrackBounds(const ThemeTrackDrawInfo* info, Rect* out);
void IxelGetThemeTrackThumbRgn(const ThemeTrackDrawInfo* info, RgnHandle region);
void IxelGetThemeTrackDragRect(const ThemeTrackDrawInfo* info, Rect* out);
// offset: h * 65536 + v.
void IxelGetThemeTrackThumbPositionFromOffset(const ThemeTrackDrawInfo* info, int32_t offset, int32_t* position);
void IxelGetThemeTrackLiveValue(const ThemeTrackDrawInfo* info, int32_t position, int32_t* value);
void IxelDrawThemeScrollBarArrows(const Rect* r, uint8_t enableState, uint8_t pressState, Boolean horizontal,
                                  Rect* track);
void IxelGetThemeScrollBarTrackRect(const Rect* r, uint8_t enableState, uint8_t pressState, Boolean horizontal,
                                    Rect* track);
Boolean IxelHitTestThemeScrollBarArrows(const Rect* r, uint8_t enableState, uint8_t pressState,
                                        Boolean horizontal, Point where, Rect* track, int16_t* part);

// ---- Calls of the control manager ------------------------------------------------

typedef void (*ThemeEraseProc)(const Rect* r);

// A button's background bounds in the active state; the outline adds the default ring.
void GetThemeButtonKindBackgroundBounds(const Rect* r, int16_t kind, Rect* out);
void GetThemeButtonOutlineBounds(const Rect* r, int16_t kind, Rect* out);

void DrawThemeTrack(const ThemeTrackDrawInfo* info, RgnHandle region, ThemeEraseProc erase);
Boolean HitTestThemeTrack(const ThemeTrackDrawInfo* info, Point where, int16_t* part);
void GetThemeTrackThumbRgn(const ThemeTrackDrawInfo* info, RgnHandle region);
// The track's bounds as given and the thumb.
void GetTrackAndThumbRects(const ThemeTrackDrawInfo* info, Rect* track, Rect* thumb);
void GetThemeTrackThumbPositionFromOffset(const ThemeTrackDrawInfo* info, int32_t offset, int32_t* position);
void GetThemeTrackValueFromPosition(const ThemeTrackDrawInfo* info, int32_t position, int32_t* value);

// Nothing with the hand-drawn look.
void DrawThemeScrollBarArrows(const Rect* r, uint8_t enableState, uint8_t pressState, Boolean horizontal,
                              Rect* track);
void GetThemeScrollBarTrackRect(const Rect* r, uint8_t enableState, uint8_t pressState, Boolean horizontal,
                                Rect* track);
Boolean HitTestThemeScrollBarArrows(const Rect* r, uint8_t enableState, uint8_t pressState, Boolean horizontal,
                                    Point where, Rect* track, int16_t* part);

void DrawThemeEditTextFrame(const Rect* r, int16_t state);
void DrawThemeTabPane(const Rect* r, Boolean active);
typedef void (*ThemeTabLabelProc)(const Rect* r, int16_t state, void* user);
void DrawThemeTab(const Rect* r, int16_t state, int16_t direction, ThemeTabLabelProc label, void* user);
