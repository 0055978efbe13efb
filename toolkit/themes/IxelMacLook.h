// The hand-drawn look (setup DRAWBYHAND 1): windows, frames, buttons, tracks, title-bar
// widgets and grow boxes drawn with anti-aliased shapes instead of theme cells.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeControls.h"

struct IxelWindowRecord;

// Outsets (top, left, bottom, right) by window or frame kind.
void IxelMacGetThemeFrameOutset(int16_t kind, Rect* out);

// A window structure (kinds 0-9) or a control frame (1000-1010). With structure, rect is the
// content and the port draws in structure terms. True when a window kind was drawn.
Boolean IxelMacDrawThemeBox(Boolean structure, const Rect* rect, int16_t state, int16_t kind, Boolean active,
                            int16_t attributes);
// (title-bar rect, depth, colour device, data).
typedef void (*MacTitleProc)(const Rect* r, int16_t depth, Boolean colour, void* data);
// The structure, the widgets and the title; content in structure terms.
void IxelMacDrawThemeWindowFrame(int16_t kind, const Rect* content, int16_t state, uint32_t attributes,
                                 MacTitleProc title, void* titleData);
// Widget 0 close, 1 zoom, 2 collapse, 4 nothing; states 0 inactive, 1 active, 4 under the
// mouse, others pressed. structure may be null (the content grown by the outsets).
void IxelMacDrawThemeTitleBarWidget(int16_t kind, const Rect* content, int16_t state, const Rect* structure,
                                    uint32_t attributes, int16_t widget);
// Codes 2 close, 7 collapse, 3 zoom, 8 third position; false for other codes.
Boolean IxelMacGetThemeWindowRegion(int16_t kind, const Rect* content, uint32_t attributes, int16_t code,
                                    Rect* out);

void IxelMacDrawThemeButton(const Rect* bounds, int32_t kind, const ThemeButtonRecord* info,
                            const ThemeButtonRecord* previous, ThemeButtonEraseProc erase, ThemeButtonLabelProc label,
                            void* user);
void IxelMacGetThemeButtonContentBounds(const Rect* bounds, int32_t kind, const ThemeButtonRecord* info, Rect* out);
void IxelMacGetThemeButtonBackgroundBounds(const Rect* bounds, int32_t kind, const ThemeButtonRecord* info,
                                           Rect* out);

void IxelMacDrawThemeTrack(const ThemeTrackDrawInfo* track);

// origin: h * 65536 + v.
void IxelMacDrawThemeGrowBox(int32_t origin, int16_t direction, Boolean small, int16_t state);
void IxelMacDrawThemeNoGrowBox(int32_t origin, int16_t direction, Boolean small);
