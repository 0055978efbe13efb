/*
 * Answers Appearance-style calls in three ways. Colour and brush queries read items of the current
 * theme's collection, under the tags "rgbc" and "tbrh". Text calls apply a theme font inside a
 * scope that puts the drawing state back, and measuring does this in a shared 1 x 1 scratch port.
 * The remaining calls give fixed answers or pass their arguments to the theme engine and report
 * noErr, with the grow boxes choosing between the Mac look and the standard drawing. Many calls
 * take depth, device or state arguments only to match the API and leave them unnamed and unread.
 */
#include "toolkit/themes/IxelAppearance.h"

#include <cstring>
#include <vector>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelMacLook.h"
#include "toolkit/themes/IxelThemeBrushes.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeControls.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeMenus.h"
#include "toolkit/themes/IxelThemeState.h"
#include "toolkit/themes/IxelThemeTabs.h"
#include "toolkit/themes/IxelThemeWindows.h"
#include "toolkit/windows/IxelWindowDef.h"

namespace {

// The brush cell of the current theme, or false when missing or malformed.
bool GetBrushCell(int16_t brush, ThemeBrushCell* out) {
  Collection theme = GetCurrentTheme();
  // The size goes in as the room in out and is read again below as the item's size, so it has to
  // be set before each lookup.
  int32_t size = sizeof(ThemeBrushCell);
  if (!theme || GetCollectionItem(theme, FourCC("tbrh"), brush, &size, out) != noErr) return false;
  // The dimensions are checked before ThemeBrushCellSize uses them, and the item must then be long
  // enough for that many pixels. On false, out may already hold the rejected data, so callers must
  // not read it.
  return out->width >= 0 && out->height >= 0 && out->width <= kThemeBrushMax &&
         out->height <= kThemeBrushMax && size >= ThemeBrushCellSize(*out);
}

// Stays across resets: a scratch port, reused.
PortRecord* gScratch = nullptr;

}  // namespace

// One step only, not a chain: 3 gives 1, and the 15 that 1 would give is reached only by asking
// again. GetThemeBrushAsColor asks once, so brush 3 is looked up as 3, then as 1, and then fails.
int16_t GetThemeBrushSubstitute(int16_t brush) {
  switch (brush) {
    case 1: case 2: return 15;
    case 3: case 5: return 1;
    case 4: case 6: return 2;
    default: return brush;
  }
}

void GetThemeCellAverageColor(const ThemeBrushCell* cell, RGBColor* out) {
  *out = {0, 0, 0};
  // Widened to 64 bits before multiplying, so the product and the byte sums built from it cannot
  // overflow.
  int64_t count = static_cast<int64_t>(cell->width) * cell->height;
  // Leaves the black set above and keeps a zero count away from the divisions below.
  if (cell->width <= 0 || cell->height <= 0) return;
  int64_t sum[3] = {0, 0, 0};  // b, g, r
  // Pixels are four bytes each and the fourth is not summed.
  for (int64_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) sum[c] += cell->pixels[4 * i + c];
  // A full byte gives 255 * 256 = 65280, not 65535, so the result always fits 16 bits. Two pixels
  // with red 255 and 0 give 255 * 256 / 2 = 32640.
  out->red = static_cast<uint16_t>(sum[2] * 256 / count);
  out->green = static_cast<uint16_t>(sum[1] * 256 / count);
  out->blue = static_cast<uint16_t>(sum[0] * 256 / count);
}

// Sets the current port's foreground colour. When the theme has no such colour, the port keeps the
// one it had.
OSErr AppearanceSetThemeTextColor(int16_t textColor, int16_t, Boolean) {
  Collection theme = GetCurrentTheme();
  RGBColor colour;
  int32_t size = sizeof colour;
  if (!theme || GetCollectionItem(theme, FourCC("rgbc"), textColor, &size, &colour) != noErr)
    return themeInvalidTextColorErr;
  RGBForeColor(&colour);
  return noErr;
}

OSErr GetThemeBrushAsColor(int16_t brush, int16_t, Boolean, RGBColor* out) {
  // Stays across resets: a scratch cell.
  static ThemeBrushCell cell;
  // The substitute is tried only when the brush's own cell is missing or malformed, and it
  // overwrites the same static cell. That shared cell makes the function unsuitable for concurrent
  // calls.
  if (!GetBrushCell(brush, &cell) && !GetBrushCell(GetThemeBrushSubstitute(brush), &cell))
    return themeInvalidBrushErr;
  // A null out still gets the brush checked, so a caller can ask only whether a colour exists.
  if (out) GetThemeCellAverageColor(&cell, out);
  return noErr;
}

OSErr GetTheme(Collection collection) {
  if (!collection) return paramErr;
  Collection theme = GetCurrentTheme();
  // Without a current theme the call succeeds and leaves the caller's collection untouched.
  if (!theme) return noErr;
  return CopyCollection(theme, collection) ? noErr : paramErr;
}

// The answers down to IsAppearanceClient are constants. Registering and unregistering keep no
// record, so IsAppearanceClient says 1 before, between and after them.
Boolean IsThemeInColor() { return 1; }
OSErr GetThemeAccentColors(void*) { return themeHasNoAccentsErr; }
Boolean IsValidAppearanceFileType(OSType) { return 0; }
OSErr RegisterAppearanceClient() { return noErr; }
OSErr UnregisterAppearanceClient() { return noErr; }
Boolean IsAppearanceClient(const void*) { return 1; }

OSErr GetThemeScrollBarThumbStyle(int16_t* style) {
  if (style) *style = 0;
  return noErr;
}

OSErr GetThemeMenuSeparatorHeight(int16_t* height) {
  if (height) *height = 2;
  return noErr;
}

// Moves the region in place by the global position of the current port's local origin. With that
// origin at h 100, v 50, the region moves 100 right and 50 down.
void LocalToGlobalRgn(RgnHandle region) {
  Point origin = {0, 0};
  LocalToGlobal(&origin);
  OffsetRgn(region, origin.h, origin.v);
}

// Uses the same origin as LocalToGlobalRgn, negated, so the two undo each other only while the
// same port is current with the same origin.
void GlobalToLocalRgn(RgnHandle region) {
  Point origin = {0, 0};
  LocalToGlobal(&origin);
  OffsetRgn(region, static_cast<int16_t>(-origin.h), static_cast<int16_t>(-origin.v));
}

// The caller must hand the returned port to SetPort when done, as IxelGetThemeTextDimensions does.
// The port is created on first use and kept; if creation fails, the current port stays and the
// next call tries again.
PortRecord* UseThemeScratchPort() {
  GrafPtr previous = nullptr;
  GetPort(&previous);
  if (!gScratch) gScratch = NewOffscreenPortDisplayScale(1, 1, 32);
  if (gScratch) SetPort(gScratch);
  return previous;
}

OSErr SetThemePen(int16_t brush, int16_t, Boolean) {
  return IxelSetThemePenBrush(brush) ? OSErr{noErr} : OSErr{themeInvalidBrushErr};
}

OSErr IxelSetThemeBackground(int16_t brush, int16_t, Boolean) {
  return IxelSetThemeBackBrush(brush) ? OSErr{noErr} : OSErr{themeInvalidBrushErr};
}

OSErr SetThemeWindowBackground(IxelWindowRecord* window, int16_t brush, Boolean update) {
  Collection theme = GetCurrentTheme();
  // Null size and data pointers ask only whether the item exists. Unlike GetThemeBrushAsColor,
  // this neither checks the cell's contents nor tries a substitute brush.
  if (!theme || GetCollectionItem(theme, FourCC("tbrh"), brush, nullptr, nullptr) != noErr)
    return themeInvalidBrushErr;
  IxelSetWindowThemeBackground(window, brush, update);
  return noErr;
}

OSErr GetThemeMenuBarHeight(int16_t* height) {
  if (height) *height = IxelGetThemeMenuBarHeight();
  return noErr;
}

namespace {

// The drawing state saved, the theme font applied; the state restored on leaving.
struct ThemeTextScope {
  ThemeDrawingState saved = nullptr;
  // The state must be saved before the theme font is applied, or the destructor would bring back
  // the theme font instead of the caller's.
  explicit ThemeTextScope(int16_t themeFont) {
    IxelGetThemeDrawingState(&saved);
    IxelApplyThemeFont(themeFont, 0);
  }
  ~ThemeTextScope() {
    if (saved) IxelSetThemeDrawingState(saved, 1);
  }
};

Rect TextBox(const Rect* box, Boolean wrap, int16_t justification) {
  Rect r = *box;
  // A far right edge keeps unwrapped left-aligned text from meeting the box's side. Other
  // justifications need the real right edge to align to, so their box stays as given.
  if (!wrap && justification == 0) r.right = 32000;
  return r;
}

}  // namespace

OSErr IxelDrawThemeCStringBox(const char* utf8, int16_t themeFont, int16_t state, Boolean wrap, const Rect* box,
                              int16_t justification, void*) {
  return DrawThemeTextBoxEx(utf8, themeFont, state, wrap, box, justification, 0);
}

OSErr DrawThemeTextBoxEx(const char* utf8, int16_t themeFont, int16_t, Boolean wrap, const Rect* box,
                         int16_t justification, Boolean centre) {
  // Checked before the scope is built, so a failing call does not touch the drawing state.
  if (!utf8 || !box) return paramErr;
  ThemeTextScope scope(themeFont);
  const Rect r = TextBox(box, wrap, justification);
  TETextBoxEx(utf8, static_cast<int32_t>(strlen(utf8)), nullptr, &r, 1, centre, justification, 4);
  return noErr;
}

OSErr IxelDrawThemeTextBox(CFStringRef text, int16_t themeFont, int16_t, Boolean wrap, const Rect* box,
                           int16_t justification, void*) {
  if (!text || !box) return paramErr;
  ThemeTextScope scope(themeFont);
  const Rect r = TextBox(box, wrap, justification);
  DrawCFStringInBox(1, text, wrap, &r, justification, nullptr, nullptr, nullptr);
  return noErr;
}

// On input io holds the box's size; on output v is the measured height, and h changes only without
// wrap. Wrapped text keeps the given width, since that is what the lines were broken to.
OSErr IxelGetThemeTextDimensions(CFStringRef text, int16_t themeFont, int16_t, Boolean wrap, Point* io,
                                 int16_t* baseline) {
  if (!text || !io) return paramErr;
  PortRecord* previous = UseThemeScratchPort();
  {
    // The inner block makes the scope end before SetPort(previous). The state was saved from the
    // scratch port, so it has to be restored while that port is still current.
    ThemeTextScope scope(themeFont);
    const Rect box{0, 0, io->v, io->h};
    int16_t width = 0, height = 0, rest = 0;
    // The first argument is 0 here and 1 in IxelDrawThemeTextBox, which draws.
    DrawCFStringInBox(0, text, wrap, &box, 0, &width, &height, &rest);
    if (!wrap) io->h = width;
    io->v = height;
    // Read while the theme font is still applied. The value is the descent negated, so a descent
    // of 3 gives -3, counted from the bottom of the text.
    if (baseline) {
      FontInfo fi{};
      GetFontInfo(&fi);
      *baseline = static_cast<int16_t>(-fi.descent);
    }
  }
  SetPort(previous);
  return noErr;
}

// From here on, the forwarding calls that return OSErr give noErr whatever the engine did, so the
// result tells a caller nothing about the drawing.
OSErr DrawThemePlacard(const Rect* r, int16_t state) {
  IxelDrawThemePlacard(r, state);
  return noErr;
}
OSErr DrawThemeListBoxFrame(const Rect* r, int16_t state) {
  IxelDrawThemeListBoxFrame(r, state);
  return noErr;
}
OSErr DrawThemeFocusRect(const Rect* r, Boolean hasFocus) {
  IxelDrawThemeFocusRect(r, hasFocus);
  return noErr;
}
OSErr DrawThemePrimaryGroup(const Rect* r, int16_t) {
  IxelDrawThemePrimaryGroup(r);
  return noErr;
}
OSErr DrawThemeSeparator(const Rect* r, int16_t state) {
  IxelDrawThemeSeparator(r, state);
  return noErr;
}
OSErr AppearanceDrawThemeMenuBarBackground(const Rect* bounds, int16_t state, uint32_t) {
  IxelDrawThemeMenuBarBackground(bounds, state);
  return noErr;
}
OSErr AppearanceDrawThemeMenuTitle(const Rect*, const Rect* title, int16_t state, uint32_t, ThemeMenuDrawProc proc,
                                   void* data) {
  IxelDrawThemeMenuTitle(title, state, proc, data);
  return noErr;
}
OSErr AppearanceDrawThemeMenuBackground(const Rect* menu, int16_t menuType) {
  IxelDrawThemeMenuBackground(menu, menuType);
  return noErr;
}
OSErr GetThemeMenuBackgroundRegion(const Rect* menu, int16_t menuType, RgnHandle region) {
  IxelGetThemeMenuBackgroundRegion(menu, menuType, region);
  return noErr;
}
// The menu rectangle and the virtual top and bottom are dropped; only the item's own rectangle
// places the drawing.
OSErr AppearanceDrawThemeMenuItem(const Rect*, const Rect* item, int16_t, int16_t, int16_t state, int16_t itemType,
                                  ThemeMenuDrawProc proc, MenuItemDrawRecord* record) {
  IxelDrawThemeMenuItem(item, state, itemType, proc, record);
  return noErr;
}
OSErr DrawThemeMenuSeparator(const Rect* item) {
  IxelDrawThemeMenuSeparator(item);
  return noErr;
}
OSErr GetThemeMenuItemExtra(int16_t itemType, int16_t* height, int16_t* width) {
  IxelGetThemeMenuItemExtra(itemType, height, width);
  return noErr;
}
OSErr GetThemeMenuTitleExtra(int16_t* width, Boolean lastTitle) {
  IxelGetThemeMenuTitleExtra(width, lastTitle);
  return noErr;
}
OSErr IterateThemes(ThemeIteratorProc proc, void* data) {
  IxelIterateThemes(proc, data);
  return noErr;
}
OSErr GetThemeTrackBounds(const ThemeTrackDrawInfo* track, Rect* out) {
  IxelGetThemeTrackBounds(track, out);
  return noErr;
}
OSErr GetThemeTrackDragRect(const ThemeTrackDrawInfo* track, Rect* out) {
  IxelGetThemeTrackDragRect(track, out);
  return noErr;
}
OSErr GetThemeTrackLiveValue(const ThemeTrackDrawInfo* track, int32_t position, int32_t* value) {
  IxelGetThemeTrackLiveValue(track, position, value);
  return noErr;
}
OSErr GetThemeWindowRegion(int16_t kind, const Rect* content, int16_t state, const void* metrics, uint32_t attributes,
                           int16_t code, RgnHandle region) {
  // The side utility window's vertical bar is never mirrored.
  const Boolean rightToLeft = kind == 9 ? SetLayoutRightToLeft(false) : IsLayoutRightToLeft();
  IxelGetThemeWindowRegion(kind, content, state, metrics, attributes, code, region);
  // For kind 9 the variable holds the direction returned when mirroring was switched off, and it
  // must be put back or later layout would stay left to right. For other kinds nothing was
  // changed.
  if (kind == 9) SetLayoutRightToLeft(rightToLeft);
  return noErr;
}
Boolean GetThemeWindowRegionHit(int16_t kind, const Rect* content, int16_t state, const void* metrics,
                                uint32_t attributes, Point where, int16_t* code) {
  return IxelGetThemeWindowRegionHit(kind, content, state, metrics, attributes, where, code);
}
OSErr AppearanceDrawThemeWindowFrame(int16_t kind, const Rect* content, int16_t state, const void* metrics,
                                     uint32_t attributes, ThemeWindowTitleProc title, IxelWindowRecord* window,
                                     void* titleData) {
  IxelDrawThemeWindowFrame(kind, content, state, metrics, attributes, title, window, titleData);
  return noErr;
}
OSErr DrawThemeTitleBarWidget(int16_t kind, const Rect* content, int16_t state, const void* metrics,
                              uint32_t attributes, int16_t widget) {
  IxelDrawThemeTitleBarWidget(kind, content, state, metrics, attributes, widget);
  return noErr;
}
OSErr DrawThemePopupArrow(const Rect* bounds, int16_t orientation, int16_t size, int16_t state,
                          ThemeArrowEraseProc erase, void* user) {
  IxelDrawThemePopupArrow(bounds, orientation, size, state, erase, user);
  return noErr;
}
OSErr GetThemeStandaloneGrowBoxBounds(int32_t origin, int16_t direction, Boolean small, Rect* out) {
  IxelGetThemeStandaloneGrowBoxBounds(origin, direction, small, out);
  return noErr;
}
// Both looks take the same arguments, and the Mac drawing gets its rectangle from the engine call
// behind GetThemeStandaloneGrowBoxBounds, so the bounds hold for either look.
OSErr DrawThemeStandaloneGrowBox(int32_t origin, int16_t direction, Boolean small, int16_t state) {
  if (IsThemeMacLook()) IxelMacDrawThemeGrowBox(origin, direction, small, state);
  else IxelDrawThemeStandaloneGrowBox(origin, direction, small, state);
  return noErr;
}
OSErr DrawThemeStandaloneNoGrowBox(int32_t origin, int16_t direction, Boolean small) {
  if (IsThemeMacLook()) IxelMacDrawThemeNoGrowBox(origin, direction, small);
  else IxelDrawThemeStandaloneNoGrowBox(origin, direction, small);
  return noErr;
}

// Defines a function without parameters that calls its engine counterpart and answers noErr. The
// expansion is a whole definition, so the uses take no semicolon, and a new entry also needs its
// declaration in the header.
#define IXEL_REPORT_ONLY(api, engine) \
  OSErr api() {                       \
    engine();                         \
    return noErr;                     \
  }
IXEL_REPORT_ONLY(DrawThemeWindowHeader, IxelDrawThemeWindowHeader)
IXEL_REPORT_ONLY(DrawThemeWindowListViewHeader, IxelDrawThemeWindowListViewHeader)
IXEL_REPORT_ONLY(DrawThemeSecondaryGroup, IxelDrawThemeSecondaryGroup)
IXEL_REPORT_ONLY(DrawThemeModelessDialogFrame, IxelDrawThemeModelessDialogFrame)
IXEL_REPORT_ONLY(DrawThemeGenericWell, IxelDrawThemeGenericWell)
IXEL_REPORT_ONLY(DrawThemeFocusRegion, IxelDrawThemeFocusRgn)
IXEL_REPORT_ONLY(GetThemeTabRegion, IxelGetThemeTabRegion)
IXEL_REPORT_ONLY(SetThemeCursor, IxelSetThemeCursor)
IXEL_REPORT_ONLY(DrawThemeTrackTickMarks, IxelDrawThemeTrackTickMarks)
IXEL_REPORT_ONLY(GetThemeTrackThumbPositionFromRegion, IxelGetThemeTrackThumbPositionFromRegion)
IXEL_REPORT_ONLY(DrawThemeScrollBarDelimiters, IxelDrawThemeScrollBarDelimiters)
IXEL_REPORT_ONLY(GetThemeButtonRegion, IxelGetThemeButtonRegion)
IXEL_REPORT_ONLY(PlayThemeSound, IxelPlayThemeSound)
IXEL_REPORT_ONLY(BeginThemeDragSound, IxelBeginThemeDragSound)
IXEL_REPORT_ONLY(EndThemeDragSound, IxelEndThemeDragSound)
IXEL_REPORT_ONLY(DrawThemeTickMark, IxelDrawThemeTickMark)
IXEL_REPORT_ONLY(DrawThemeChasingArrows, IxelDrawThemeChasingArrows)
IXEL_REPORT_ONLY(ApplyThemeBackground, IxelApplyThemeBackground)
IXEL_REPORT_ONLY(SetThemeTextColorForWindow, IxelSetThemeTextColorForWindow)
IXEL_REPORT_ONLY(GetThemeTextColor, IxelGetThemeTextColor)
#undef IXEL_REPORT_ONLY
