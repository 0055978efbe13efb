// Theme tabs and the tab pane, grow boxes and the no-grow corner, and the engine calls
// that are offered but not implemented (they only report).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

// (label rect, style, direction, depth, colour device, user data).
typedef void (*ThemeTabTitleProc)(const Rect* r, int16_t style, int16_t direction, int16_t depth,
                                  Boolean colour, void* user);

// Style 3 a front tab, any other a back tab.
void IxelDrawThemeTab(const Rect* rect, int16_t style, int16_t direction, ThemeTabTitleProc label, void* user);
void IxelDrawThemeTabPane(const Rect* rect, int16_t state);
// The pane's grey as the port's background colour (what controls on the pane erase with).
void IxelSetThemeTabPaneBackground(int16_t state);
// origin: h * 65536 + v, the box's top-left corner.
void IxelDrawThemeStandaloneGrowBox(int32_t origin, int16_t direction, Boolean small, int16_t state);
void IxelDrawThemeStandaloneNoGrowBox(int32_t origin, int16_t direction, Boolean small);
void IxelGetThemeStandaloneGrowBoxBounds(int32_t origin, int16_t direction, Boolean small, Rect* out);

void IxelDrawThemeWindowHeader();
void IxelDrawThemeWindowListViewHeader();
void IxelDrawThemeSecondaryGroup();
void IxelDrawThemeModelessDialogFrame();
void IxelDrawThemeGenericWell();
void IxelDrawThemeFocusRgn();
void IxelGetThemeTabRegion();
void IxelSetThemeCursor();
void SetAnimatedThemeCursor();
void IxelDrawThemeTrackTickMarks();
void IxelGetThemeTrackThumbPositionFromRegion();
void IxelDrawThemeScrollBarDelimiters();
void IxelGetThemeButtonRegion();
void IxelPlayThemeSound();
void IxelBeginThemeDragSound();
void IxelEndThemeDragSound();
void IxelDrawThemeTickMark();
void IxelDrawThemeChasingArrows();
void IxelApplyThemeBackground();
void IxelSetThemeTextColorForWindow();
void IxelGetThemeTextColor();
