// The Appearance-style calls answered from the current theme: text colours, brush
// colours, the theme copy, region conversions, the scratch port and constant answers.
#pragma once

#include <cstdint>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/themes/IxelThemeCells.h"

struct PortRecord;
struct IxelWindowRecord;
struct MenuItemDrawRecord;
struct ThemeTrackDrawInfo;


enum : OSErr {
  themeInvalidBrushErr = -30560,
  themeInvalidTextColorErr = -30563,
  themeHasNoAccentsErr = -30564,
  themeFontNotFoundErr = -30566,
};

// 1 and 2 give 15, 3 and 5 give 1, 4 and 6 give 2; any other brush itself.
int16_t GetThemeBrushSubstitute(int16_t brush);
// Each component the sum of its bytes * 256 / the pixel count; black for no pixels.
void GetThemeCellAverageColor(const ThemeBrushCell* cell, RGBColor* out);

OSErr AppearanceSetThemeTextColor(int16_t textColor, int16_t depth, Boolean colorDevice);
OSErr GetThemeBrushAsColor(int16_t brush, int16_t depth, Boolean colorDevice, RGBColor* out);
OSErr GetTheme(Collection collection);
Boolean IsThemeInColor();
OSErr GetThemeAccentColors(void* out);
Boolean IsValidAppearanceFileType(OSType type);
OSErr RegisterAppearanceClient();
OSErr UnregisterAppearanceClient();
Boolean IsAppearanceClient(const void* process);
OSErr GetThemeScrollBarThumbStyle(int16_t* style);
OSErr GetThemeMenuSeparatorHeight(int16_t* height);
void LocalToGlobalRgn(RgnHandle region);
void GlobalToLocalRgn(RgnHandle region);
// Makes the toolkit's 1 x 1 scratch port current; the previous current port.
PortRecord* UseThemeScratchPort();

// Pen and background brushes: -30560 for a brush outside -3..103.
OSErr SetThemePen(int16_t brush, int16_t depth, Boolean colorDevice);
OSErr IxelSetThemeBackground(int16_t brush, int16_t depth, Boolean colorDevice);
// -30560 when the theme has no brush cell of that id.
OSErr SetThemeWindowBackground(IxelWindowRecord* window, int16_t brush, Boolean update);
OSErr GetThemeMenuBarHeight(int16_t* height);

// Text in the theme font inside box; without wrap and justification it stays on one line.
OSErr IxelDrawThemeCStringBox(const char* utf8, int16_t themeFont, int16_t state, Boolean wrap, const Rect* box,
                              int16_t justification, void* context);
// The same with the lines centred in the box's height when they take less (centre).
OSErr DrawThemeTextBoxEx(const char* utf8, int16_t themeFont, int16_t state, Boolean wrap, const Rect* box,
                         int16_t justification, Boolean centre);
OSErr IxelDrawThemeTextBox(CFStringRef text, int16_t themeFont, int16_t state, Boolean wrap, const Rect* box,
                           int16_t justification, void* context);
// ioBounds: in the box's width (h) and height (v); out the measured width (without
// wrap) and height.
OSErr IxelGetThemeTextDimensions(CFStringRef text, int16_t themeFont, int16_t state, Boolean wrap, Point* ioBounds,
                                 int16_t* baseline);

// Frames, menus, tracks, windows and grow boxes, forwarded to the theme engine.
OSErr DrawThemePlacard(const Rect* r, int16_t state);
OSErr DrawThemeListBoxFrame(const Rect* r, int16_t state);
OSErr DrawThemeFocusRect(const Rect* r, Boolean hasFocus);
OSErr DrawThemePrimaryGroup(const Rect* r, int16_t state);
OSErr DrawThemeSeparator(const Rect* r, int16_t state);
OSErr AppearanceDrawThemeMenuBarBackground(const Rect* bounds, int16_t state, uint32_t attributes);
typedef void (*ThemeMenuDrawProc)(const Rect* r, int16_t depth, Boolean colour, void* data);
OSErr AppearanceDrawThemeMenuTitle(const Rect* menuBar, const Rect* title, int16_t state, uint32_t attributes,
                                   ThemeMenuDrawProc proc, void* data);
OSErr AppearanceDrawThemeMenuBackground(const Rect* menu, int16_t menuType);
OSErr GetThemeMenuBackgroundRegion(const Rect* menu, int16_t menuType, RgnHandle region);
OSErr AppearanceDrawThemeMenuItem(const Rect* menu, const Rect* item, int16_t virtualTop, int16_t virtualBottom,
                                  int16_t state, int16_t itemType, ThemeMenuDrawProc proc,
                                  MenuItemDrawRecord* record);
OSErr DrawThemeMenuSeparator(const Rect* item);
OSErr GetThemeMenuItemExtra(int16_t itemType, int16_t* height, int16_t* width);
OSErr GetThemeMenuTitleExtra(int16_t* width, Boolean lastTitle);
typedef Boolean (*ThemeIteratorProc)(const char* name, int16_t index, Collection theme, void* data);
OSErr IterateThemes(ThemeIteratorProc proc, void* data);
OSErr GetThemeTrackBounds(const ThemeTrackDrawInfo* track, Rect* out);
OSErr GetThemeTrackDragRect(const ThemeTrackDrawInfo* track, Rect* out);
OSErr GetThemeTrackLiveValue(const ThemeTrackDrawInfo* track, int32_t position, int32_t* value);
OSErr GetThemeWindowRegion(int16_t kind, const Rect* content, int16_t state, const void* metrics,
                           uint32_t attributes, int16_t code, RgnHandle region);
Boolean GetThemeWindowRegionHit(int16_t kind, const Rect* content, int16_t state, const void* metrics,
                                uint32_t attributes, Point where, int16_t* code);
typedef void (*ThemeWindowTitleProc)(const Rect* r, int16_t depth, Boolean colour, void* data);
OSErr AppearanceDrawThemeWindowFrame(int16_t kind, const Rect* content, int16_t state, const void* metrics,
                                     uint32_t attributes, ThemeWindowTitleProc title, IxelWindowRecord* window,
                                     void* titleData);
OSErr DrawThemeTitleBarWidget(int16_t kind, const Rect* content, int16_t state, const void* metrics,
                              uint32_t attributes, int16_t widget);
typedef void (*ThemeArrowEraseProc)(const Rect* r, void* user, int16_t depth, Boolean colour);
OSErr DrawThemePopupArrow(const Rect* bounds, int16_t orientation, int16_t size, int16_t state,
                          ThemeArrowEraseProc erase, void* user);
OSErr GetThemeStandaloneGrowBoxBounds(int32_t origin, int16_t direction, Boolean small, Rect* out);
OSErr DrawThemeStandaloneGrowBox(int32_t origin, int16_t direction, Boolean small, int16_t state);
OSErr DrawThemeStandaloneNoGrowBox(int32_t origin, int16_t direction, Boolean small);

// Offered but not implemented: each reports and answers 0.
OSErr DrawThemeWindowHeader();
OSErr DrawThemeWindowListViewHeader();
OSErr DrawThemeSecondaryGroup();
OSErr DrawThemeModelessDialogFrame();
OSErr DrawThemeGenericWell();
OSErr DrawThemeFocusRegion();
OSErr GetThemeTabRegion();
OSErr SetThemeCursor();
OSErr DrawThemeTrackTickMarks();
OSErr GetThemeTrackThumbPositionFromRegion();
OSErr DrawThemeScrollBarDelimiters();
OSErr GetThemeButtonRegion();
OSErr PlayThemeSound();
OSErr BeginThemeDragSound();
OSErr EndThemeDragSound();
OSErr DrawThemeTickMark();
OSErr DrawThemeChasingArrows();
OSErr ApplyThemeBackground();
OSErr SetThemeTextColorForWindow();
OSErr GetThemeTextColor();
