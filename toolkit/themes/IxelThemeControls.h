// Theme drawing of control parts: button bounds, tracks and thumbs, scroll-bar arrows,
// edit-text frames and tabs.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

enum : uint16_t {
  kThemeTrackHorizontal = 1,
  kThemeTrackRightToLeft = 2,
  kThemeTrackShowThumb = 4,
};

struct ThemeTrackDrawInfo {
  int16_t kind;  // 0, 1 scroll bars; 2, 6 sliders
  Rect bounds;
  int32_t min;
  int32_t max;
  int32_t value;
  uint16_t attributes;
  uint8_t enableState;  // 0 active, 1 inactive, 2 refuses tracking
  uint8_t pressState;
  int32_t viewSize;  // scroll bars: proportional thumb, 0 for none
};

typedef void (*ThemeEraseProc)(const Rect* r);

void GetThemeButtonBackgroundBounds(const Rect* r, int16_t kind, Rect* out);
void GetThemeButtonOutlineBounds(const Rect* r, int16_t kind, Rect* out);

void DrawThemeTrack(const ThemeTrackDrawInfo* info, RgnHandle region, ThemeEraseProc erase);
Boolean HitTestThemeTrack(const ThemeTrackDrawInfo* info, Point where, int16_t* part);
void GetThemeTrackThumbRgn(const ThemeTrackDrawInfo* info, RgnHandle region);
// The track and the thumb rectangles.
void GetTrackRects(const ThemeTrackDrawInfo* info, Rect* track, Rect* thumb);
// offset: v in the low 16 bits, h in the high 16 bits.
void GetThemeTrackThumbPositionFromOffset(const ThemeTrackDrawInfo* info, int32_t offset,
                                          int32_t* position);
void GetThemeTrackValueFromPosition(const ThemeTrackDrawInfo* info, int32_t position,
                                    int32_t* value);

void DrawThemeScrollBarArrows(const Rect* r, uint8_t enableState, uint8_t pressState,
                              Boolean horizontal, Rect* track);
void GetThemeScrollBarTrackRect(const Rect* r, uint8_t enableState, uint8_t pressState,
                                Boolean horizontal, Rect* track);
Boolean HitTestThemeScrollBarArrows(const Rect* r, uint8_t enableState, uint8_t pressState,
                                    Boolean horizontal, Point where, Rect* track, int16_t* part);

void DrawThemeEditTextFrame(const Rect* r, int16_t state);
void DrawThemeTabPane(const Rect* r, Boolean active);
typedef void (*ThemeTabLabelProc)(const Rect* r, int16_t state, void* user);
void DrawThemeTab(const Rect* r, int16_t state, int16_t direction, ThemeTabLabelProc label,
                  void* user);
