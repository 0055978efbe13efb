/*
 * Draws the selector's icon and list views, its glyphs, toolbar buttons and entry icons, and finds
 * the entry under a point. Both views take the state and the entry list from the shared global and
 * the scroll position from the dialog's controls. The hit tests repeat the layout figures of the
 * drawing code, so a change to one side must be made in the other. ComputeIconLayout has to run
 * before icon cells can be placed, because it sets the columns and gaps that IconCellRect reads.
 * Entry pictures are built in offscreen ports and kept as handles, while system icons stay cached
 * as ports until ResetSelectorViewGlobals.
 */
#include "dialogs/selector/SelectorViews.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialogs/selector/SelectorIdle.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/files/IxelDesktopFiles.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelMimeTypes.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelOffscreenStore.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/windows/IxelWindowDef.h"

namespace {

constexpr int32_t kPathBufferSize = 1024;
constexpr int16_t kSystemIconCount = 4;
constexpr uint32_t kFolderBlue = 0x20D0FF;

// The system icon cache: per index empty, tried and failed, or an icon port.
struct ViewGlobals {
  // Owned ports, null until an icon has been drawn successfully.
  PortRecord* systemIcons[kSystemIconCount];
  // Set before the first attempt, so an icon that cannot be drawn is asked for once and later
  // calls go straight to the caller's fallback, until a reset.
  bool systemIconTried[kSystemIconCount];
};
ViewGlobals gViews = {};

struct GreyPair {
  uint16_t dark, light;
};
// Indexed directly by SelectorGrey, so the rows must stay in the order of that enumeration. A row
// out of place shifts the colours of the roles after it without any error.
constexpr GreyPair kGreys[] = {
    {0x2000, 0xF000},  // kGreyBackground
    {0x4000, 0xF000},  // kGreyHighlight
    {0x1000, 0xF900},  // kGreyPane
    {0x6000, 0xA000},  // kGreyFrame
    {0x5000, 0xE000},  // kGreyGrooveDark
    {0x6000, 0xFFFF},  // kGreyGrooveLight
    {0xFFFF, 0x0000},  // kGreyItemText
    {0xFFFF, 0xFFFF},  // kGreySelectedText
    {0x8000, 0x9000},  // kGreySecondaryText
    {0x9000, 0x4000},  // kGreySectionTitle
    {0x9000, 0xA000},  // kGreyGlyphFrame
    {0x5000, 0xD000},  // kGreyGlyphFrameDisabled
    {0xE000, 0x4000},  // kGreyMarker
};

// Coordinates are computed in 32 bits and pinned here. A far scrolled 40000 becomes 32767 instead
// of wrapping to -25536 and turning up on the opposite side.
int16_t Clamp16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

Rect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Rect r;
  r.left = Clamp16(left);
  r.top = Clamp16(top);
  r.right = Clamp16(right);
  r.bottom = Clamp16(bottom);
  return r;
}

// Holds for sides less than 32768 apart, since the difference is cut to 16 bits.
int16_t Width(const Rect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t Height(const Rect& r) { return static_cast<int16_t>(r.bottom - r.top); }

SelectorState* State() { return gSelector.current; }

int16_t ViewFont(const SelectorState* state) { return state && state->smallFont ? 1 : 0; }

void Line2(int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
  MoveTo(Clamp16(h1), Clamp16(v1));
  LineTo(Clamp16(h2), Clamp16(v2));
}

int16_t AtLeastOne(double v) { return static_cast<int16_t>(v < 1 ? 1 : v); }

// The corners are recorded as a polygon, which is painted in the current fore colour, so callers
// set the colour before the call. The last LineTo returns to the first corner to close the
// outline.
void PaintTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  PolyHandle poly = OpenPoly();
  Line2(x1, y1, x2, y2);
  LineTo(Clamp16(x3), Clamp16(y3));
  LineTo(Clamp16(x1), Clamp16(y1));
  ClosePoly();
  if (!poly) return;
  PaintPolygon(poly);
  KillPoly(poly);
}

// Null stands alike for a missing dialog and for an item whose control cannot be fetched, so
// callers need one test.
ControlHandle ItemControl(DialogPtr dialog, int16_t item) {
  ControlHandle control = nullptr;
  if (!dialog || GetDialogItemAsControl(dialog, item, &control) != noErr) return nullptr;
  return control;
}

int32_t ControlValueOf(DialogPtr dialog, int16_t item) {
  ControlHandle control = ItemControl(dialog, item);
  // A missing scroll bar reads as 0, which the views take as not scrolled.
  return control ? GetControlValue(control) : 0;
}

void DrawText(const char* text, const Rect& r, const SelectorState* state, Boolean active,
              int16_t just, int16_t mode) {
  DrawTruncatedText(text, &r, ViewFont(state), active, just, false, false, mode, true);
}

}  // namespace

// ---- Grey levels ----------------------------------------------------------------------

uint16_t SelectorGreyLevel(SelectorGrey role) {
  // Both ends are tested because the role indexes the table directly; a role outside it gives
  // black.
  if (role < 0 || role >= static_cast<int16_t>(sizeof kGreys / sizeof kGreys[0])) return 0;
  return IsDarkMode() ? kGreys[role].dark : kGreys[role].light;
}

void SetSelectorGrey(SelectorGrey role) {
  uint16_t level = SelectorGreyLevel(role);
  RGBColor c{level, level, level};
  RGBForeColor(&c);
}

void SetSelectorColour(uint32_t rgb) { RGBForeColor24(rgb); }

void GetSelectorEraseColour(WindowPtr window, RGBColor* out) {
  if (!out) return;
  RGBColor brush;
  // The theme's brush counts only with a window, a current theme and no Mac look. If one of these
  // fails, or the brush cannot be read, the plain grey further down is used.
  if (window && GetCurrentTheme() && !IsThemeMacLook() &&
      GetThemeBrushAsColor(32, 32, true, &brush) == noErr) {
    // Goes half way from the brush to white. The sum is taken in int, so it cannot wrap: 0x8000
    // gives (32768 + 65535) / 2 = 49151, which is 0xBFFF.
    out->red = static_cast<uint16_t>((brush.red + 0xFFFF) / 2);
    out->green = static_cast<uint16_t>((brush.green + 0xFFFF) / 2);
    out->blue = static_cast<uint16_t>((brush.blue + 0xFFFF) / 2);
    return;
  }
  uint16_t level = IsDarkMode() ? 0x2000 : 0xF800;
  *out = RGBColor{level, level, level};
}

void SetSelectorEraseColour(WindowPtr window) {
  RGBColor c;
  GetSelectorEraseColour(window, &c);
  RGBBackColor(&c);
  IxelPenNormalF(true);
}

uint32_t ColourLabelRGB(int32_t label) {
  // Entry 0 is a filler so that labels 1 to 7 index the table directly. A colour of 0 also means
  // no label to DrawColourLabel, so a label given pure black here would not be drawn.
  static const uint32_t kLabels[] = {0, 0x404040, 0x00FF00, 0xFF00FF, 0x0000FF, 0xFFFF00, 0xFF0000, 0xF4A214};
  if (label < 1 || label > 7) return 0;
  return kLabels[label];
}

void DrawColourLabel(int32_t label, const Rect* rect) {
  if (!rect || ColourLabelRGB(label) == 0) return;
  SetSelectorColour(ColourLabelRGB(label));
  PaintOval(rect);
}

// ---- Glyphs ---------------------------------------------------------------------------

namespace {

void SetGlyphFrame(Boolean enabled) { SetSelectorGrey(enabled ? kGreyGlyphFrame : kGreyGlyphFrameDisabled); }

// Fills a rounded rect in a colour and frames it in the glyph frame grey with a pen.
void FilledFramedRoundRect(const Rect& r, int16_t corner, uint32_t fill, Boolean enabled, int16_t pen) {
  // The fill comes first so that the frame lies on top of it. The pen size is reset at the end,
  // but the frame grey stays as the fore colour.
  SetSelectorColour(fill);
  PaintRoundRect(&r, corner, corner);
  SetGlyphFrame(enabled);
  PenSize(pen, pen);
  FrameRoundRect(&r, corner, corner);
  PenNormal();
}

// Draws the icon once into a 256 x 256 alpha port and scales that copy into rect on each call.
// False means that nothing was drawn, and the glyph functions then use their own shapes.
bool DrawSystemIconCached(int16_t index, const Rect* rect) {
  if (index < 0 || index >= kSystemIconCount) return false;
  if (!gViews.systemIcons[index] && !gViews.systemIconTried[index]) {
    gViews.systemIconTried[index] = true;
    Rect bounds{0, 0, 256, 256};
    PortRecord* icon = NewAlphaOffscreen(&bounds);
    if (icon) {
      GrafPtr saved = nullptr;
      GetPort(&saved);
      SetPort(icon);
      AlphaFillRect(icon, &bounds, 0, 0, 0, 0, 2);
      bool drawn = DrawSystemIcon(index, &bounds, 0) != 0;
      // The caller's port comes back before the result is looked at, so it is restored after a
      // failed drawing too, and the icon is no longer the current port when it is disposed.
      SetPort(saved);
      if (drawn) gViews.systemIcons[index] = icon;
      else DisposePort(icon);
    }
  }
  PortRecord* icon = gViews.systemIcons[index];
  if (!icon) return false;
  PortRecord* port = CurrentPort();
  if (!port) return false;
  CopyBits(GetPortBitMapForCopyBits(icon), GetPortBitMapForCopyBits(port), &icon->portRect, rect,
           kCopyMode, nullptr);
  return true;
}

}  // namespace

// Tries the cached system icon, then the named pictures folder-big and folder, and draws its own
// shape only when all of them fail.
void DrawFolderGlyph(const Rect* rect, Boolean enabled) {
  if (!rect) return;
  PenNormal();
  if (DrawSystemIconCached(1, rect)) return;
  if (DrawNamedPicture(nullptr, "folder-big", rect, enabled) || DrawNamedPicture(nullptr, "folder", rect, enabled))
    return;
  const double w = Width(*rect);
  const int16_t pen = AtLeastOne(0.02 * w);
  const int16_t corner = AtLeastOne(w / 30);
  // In a 100 x 100 rect at the origin the tab spans 0 to 37 across and 7 to 22 down, and the body
  // 20 to 80 down. The body must be painted after the tab, because it covers the tab's lower edge.
  Rect tab = MakeRect(rect->left, static_cast<int32_t>(rect->top + 0.2 * w - 0.125 * w),
                      static_cast<int32_t>(rect->left + 0.375 * w), static_cast<int32_t>(rect->top + 0.2 * w + 0.02 * w));
  Rect body = MakeRect(rect->left, static_cast<int32_t>(rect->top + 0.2 * w), rect->right,
                       static_cast<int32_t>(rect->bottom - 0.2 * w));
  FilledFramedRoundRect(tab, corner, kFolderBlue, enabled, pen);
  FilledFramedRoundRect(body, corner, kFolderBlue, enabled, pen);
}

void DrawDocumentGlyph(const Rect* rect, Boolean enabled) {
  if (!rect) return;
  PenNormal();
  if (DrawSystemIconCached(0, rect)) return;
  // In a 100 x 100 rect d is 90, w is 54 and cut is 22, so the sheet spans 23 to 77 across and 5
  // to 95 down, with its upper right corner cut off.
  const int32_t d = Height(*rect) * 9 / 10;
  const int32_t w = d * 6 / 10;
  const int32_t left = (rect->left + rect->right - w) / 2, top = (rect->top + rect->bottom - d) / 2;
  const int32_t right = left + w, bottom = top + d, cut = d / 4;
  // One recorded outline serves both the paint and the frame, so the two cannot disagree; it is
  // released once the frame is drawn.
  PolyHandle poly = OpenPoly();
  Line2(left, top, right - cut, top);
  LineTo(Clamp16(right), Clamp16(top + cut));
  LineTo(Clamp16(right), Clamp16(bottom));
  LineTo(Clamp16(left), Clamp16(bottom));
  LineTo(Clamp16(left), Clamp16(top));
  ClosePoly();
  if (!poly) return;
  SetSelectorColour(0xFDFFEC);
  PaintPolygon(poly);
  SetGlyphFrame(enabled);
  const int16_t pen = AtLeastOne(w * 0.025);
  // This pen and the frame grey also draw the fold after the polygon is gone, so PenNormal has to
  // wait until the end.
  PenSize(pen, pen);
  FramePolygon(poly);
  KillPoly(poly);
  // The fold of the corner.
  Line2(right - cut, top, right - cut, top + cut);
  LineTo(Clamp16(right), Clamp16(top + cut));
  PenNormal();
}

void DrawDriveGlyph(const Rect* rect, Boolean removable, Boolean enabled) {
  if (!rect) return;
  PenNormal();
  if (DrawSystemIconCached(removable ? 3 : 2, rect)) return;
  const int32_t w = Width(*rect);
  // Cutting three tenths of the width from the top and the bottom leaves a flat box: a 100 x 100
  // rect gives a body from 30 to 70 down.
  Rect body = MakeRect(rect->left, rect->top + w * 3 / 10, rect->right, rect->bottom - w * 3 / 10);
  FilledFramedRoundRect(body, AtLeastOne(w / 8.0), removable ? 0xD0F050 : 0xE0E0E0, enabled, 1);
  // The light is a twelfth of the width, 8 pixels at width 100, but never less than 2, so it does
  // not vanish on icons narrower than 24.
  const int32_t s = std::max(2, w / 12);
  Rect led = MakeRect(body.left + w / 12, body.top + w / 12, body.left + w / 12 + s, body.top + w / 12 + s);
  SetSelectorColour(0x00FF00);
  PaintOval(&led);
  SetGlyphFrame(enabled);
  FrameOval(&led);
}

// The point is the top left corner of the body, and the shackle rises s / 2 above it. With s = 8
// the pen is 2 and the shackle's oval spans x + 2 to x + 6 and y - 4 to y + 4. No colour is set
// here, so the caller chooses it first.
void DrawPadlockGlyph(int16_t x, int16_t y, int16_t s) {
  if (s <= 0) return;
  PenNormal();
  Rect body = MakeRect(x, y, x + s, y + s);
  PaintRoundRect(&body, 1, 1);
  // The shackle: the upper half of an oval, drawn with a pen of s / 4.
  const int16_t pen = AtLeastOne(s / 4.0);
  PenSize(pen, pen);
  Rect shackle = MakeRect(x + s / 4, y - s / 2, x + 3 * s / 4, y + s / 2);
  FrameArc(&shackle, -90, 180);
  PenNormal();
}

// The point is the top left corner of the same s x s box in both directions, so a row can change
// its triangle without moving it.
void DrawDisclosureTriangle(int16_t x, int16_t y, int16_t s, Boolean pointsDown) {
  if (pointsDown) PaintTriangle(x, y, x + s, y, x + s / 2, y + s);
  else PaintTriangle(x, y, x + s, y + s / 2, x, y + s);
}

// Here y is the base of the triangle, not its top. With s = 8 the glyph reaches from y - 8 down to
// the end of the bar at y + 5; the bar's distance and thickness do not grow with s.
void DrawEjectGlyph(int16_t x, int16_t y, int16_t s) {
  PaintTriangle(x, y, x + s / 2, y - s, x + s, y);
  Rect bar = MakeRect(x + 1, y + 3, x + s - 1, y + 5);
  PaintRect(&bar);
}

void DrawAliasBadge(const Rect* iconRect) {
  if (!iconRect) return;
  const int32_t w = Width(*iconRect);
  const int32_t c = std::max(4, w / 8);
  const int32_t x0 = iconRect->left, y0 = iconRect->bottom, x1 = x0 + c, y1 = y0 - c;
  // The same arrow is drawn twice, first broad in white and then thin in blue, so that a white rim
  // keeps it visible on dark icons. On an icon 64 wide the pens are 4 and 1, and the tip lies 8
  // pixels right of and above the lower left corner.
  for (int pass = 0; pass < 2; ++pass) {
    const int16_t pen = AtLeastOne(pass == 0 ? w / 16.0 : w / 64.0);
    SetSelectorColour(pass == 0 ? 0xFFFFFF : 0x0000FF);
    PenSize(pen, pen);
    Line2(x0, y0, x1, y1);
    Line2(x1, y1, x1 - c / 2, y1);
    Line2(x1, y1, x1, y1 + c / 2);
  }
  PenNormal();
}

void DrawMoreSidebarIcon(const Rect* rect) {
  if (!rect) return;
  // The measures come from the width alone, so rect is treated as a square and its bottom is
  // ignored.
  const int32_t n = Width(*rect), d = std::max(1, n / 10);
  Rect square = MakeRect(rect->left + d, rect->top + d, rect->left + n - d, rect->top + n - d);
  PenNormal();
  EraseRoundRect(&square, AtLeastOne(n / 20.0), AtLeastOne(n / 20.0));
  SetSelectorGrey(kGreyGlyphFrame);
  PenSize(static_cast<int16_t>(d), static_cast<int16_t>(d));
  FrameRoundRect(&square, AtLeastOne(n / 20.0), AtLeastOne(n / 20.0));
  PenNormal();
  SetSelectorGrey(kGreyMarker);
  // With n = 50, d is 5: the dots start at 15, 25 and 35 across, and all run from 30 to 35 down.
  for (int32_t x : {n - 7 * d, n - 5 * d, n - 3 * d}) {
    Rect dot = MakeRect(rect->left + x, rect->top + n - 4 * d, rect->left + x + d, rect->top + n - 3 * d);
    PaintRect(&dot);
  }
}

namespace {

// One of dx and dy is 0 and the other 1 or -1, and the chevron points away from that direction.
// The back button passes (1, 0): with half = 5 the strokes run from (cx + 5, cy + 5) to the point
// and on to (cx + 5, cy - 5), so it points left.
void Chevron(int32_t cx, int32_t cy, int32_t half, int32_t dx, int32_t dy) {
  // Two strokes meeting at (cx, cy), their free ends back along (dx, dy).
  Line2(cx + dx * half + dy * half, cy + dy * half + dx * half, cx, cy);
  LineTo(Clamp16(cx + dx * half - dy * half), Clamp16(cy + dy * half - dx * half));
}

}  // namespace

void DrawToolbarButton(WindowPtr window, const Rect* rect, SelectorToolbarGlyph glyph, Boolean enabled,
                       Boolean searching) {
  if (!rect) return;
  const Rect r = *rect;
  const int32_t w = Width(r), h = Height(r), cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  PenNormal();
  SetSelectorEraseColour(window);
  if (glyph == kToolbarSearch) {
    RGBColor brush;
    // When this brush cannot be read, the erase colour set just before stays in force for the
    // search field too.
    if (GetThemeBrushAsColor(24, 32, true, &brush) == noErr) RGBBackColor(&brush);
  }
  EraseRoundRect(&r, 2, 2);
  SetGlyphFrame(enabled);
  FrameRoundRect(&r, 2, 2);
  // Sets the colour that most glyphs are drawn in. Cases that change the pen size leave it to the
  // PenNormal after the switch to put it back.
  SetSelectorGrey(enabled ? kGreyItemText : kGreyGlyphFrameDisabled);
  switch (glyph) {
    case kToolbarMenu:
      for (int i = 0; i < 4; ++i) Line2(r.left + 6, r.top + 5 + 3 * i, r.left + 17, r.top + 5 + 3 * i);
      Chevron(r.right - 8, cy + 2, 3, 0, -1);
      break;
    case kToolbarHelp: {
      DrawTruncatedText("?", &r, 0, enabled, kJustCentre, false, false, kTruncateNever, true);
      break;
    }
    case kToolbarBack:
      Chevron(r.left + 4 + h / 4, cy, h / 4, 1, 0);
      break;
    case kToolbarForward:
      Chevron(r.right - 5 - h / 4, cy, h / 4, -1, 0);
      break;
    case kToolbarParent:
      Chevron(cx, r.top + h / 3, w / 4, 0, 1);
      break;
    case kToolbarNewFolder:
      PenSize(2, 2);
      Line2(cx - w / 4, cy - 1, cx + w / 4 - 1, cy - 1);
      Line2(cx - 1, cy - h / 4, cx - 1, cy + h / 4 - 1);
      break;
    case kToolbarDetailedView: {
      Rect right = r, left = r;
      InsetRect(&right, 3, 4);
      InsetRect(&left, 4, 3);
      FrameArc(&right, 0, 180);
      FrameArc(&left, 180, 180);
      Rect dot = MakeRect(cx - 2, cy - 2, cx + 2, cy + 2);
      PaintOval(&dot);
      break;
    }
    case kToolbarRings:
      for (int i = 0; i < 3; ++i) {
        // At height 24 the rings start 2, 8 and 14 below the top and are 8 tall, so neighbours
        // overlap by 2. The upper half of each is drawn in the text grey and the lower half in the
        // light groove grey.
        Rect ring = MakeRect(r.left + 3, r.top + 2 + i * h / 4, r.right - 3, r.top + 2 + i * h / 4 + h / 3);
        SetSelectorGrey(kGreyItemText);
        FrameArc(&ring, -90, 180);
        SetSelectorGrey(kGreyGrooveLight);
        FrameArc(&ring, 90, 180);
      }
      break;
    case kToolbarSearch:
      // With searching set the button shows a cross in a circle in place of the lens.
      if (searching) {
        Rect circle = r;
        InsetRect(&circle, 3, 3);
        FrameOval(&circle);
        Line2(circle.left + 2, circle.top + 2, circle.right - 3, circle.bottom - 3);
        Line2(circle.right - 3, circle.top + 2, circle.left + 2, circle.bottom - 3);
      } else {
        Rect lens = MakeRect(r.left + w * 28 / 100, r.top + h * 24 / 100, r.left + w * 76 / 100, r.top + h * 72 / 100);
        FrameOval(&lens);
        Line2(r.left + w * 15 / 100, r.top + h * 80 / 100, r.left + w * 30 / 100, r.top + h * 61 / 100);
      }
      break;
    case kToolbarColourLabel: {
      const uint32_t dots[] = {0x00FF00, 0xFF0000, 0xFFFF00};
      for (int i = 0; i < 3; ++i) {
        // Each dot is 6 wide and starts 3 to the right of the last, so a later dot covers half of
        // the one before it.
        Rect dot = MakeRect(cx - 6 + 3 * i, cy - 3, cx + 3 * i, cy + 3);
        SetSelectorColour(dots[i]);
        PaintOval(&dot);
      }
      break;
    }
  }
  PenNormal();
}

// ---- Texts ----------------------------------------------------------------------------

void FormatSize(int64_t bytes, char* dst, size_t dstSize) {
  if (!dst || dstSize == 0) return;
  const int64_t kKB = 1024, kMB = kKB * 1024, kGB = kMB * 1024;
  // Units change at exact powers of 1024: 1023 shows as 1023 bytes, 1024 as 1.0 KB and 1572864 as
  // 1.50 MB. GB is the largest unit, so 2048 GB stays 2048.00 GB. Each call prints a single
  // SelectorString text, because those texts share a buffer that the next lookup fills again.
  if (bytes < 0) snprintf(dst, dstSize, "--");
  else if (bytes == 0) snprintf(dst, dstSize, "%s", SelectorString(29, "zero byte"));
  else if (bytes == 1) snprintf(dst, dstSize, "%s", SelectorString(30, "1 byte"));
  else if (bytes < kKB)
    snprintf(dst, dstSize, "%lld %s", static_cast<long long>(bytes), SelectorString(31, "bytes"));
  else if (bytes < kMB)
    snprintf(dst, dstSize, "%.1f %s", static_cast<double>(bytes) / kKB, SelectorString(20, "KB"));
  else if (bytes < kGB)
    snprintf(dst, dstSize, "%.2f %s", static_cast<double>(bytes) / kMB, SelectorString(21, "MB"));
  else
    snprintf(dst, dstSize, "%.2f %s", static_cast<double>(bytes) / kGB, SelectorString(26, "GB"));
}

int16_t ListDateStyle(int32_t columnWidth, Boolean* withTime) {
  // The limits are strict and the time goes with the widest style only: a column of 171 gets style
  // 4 with the time, one of 170 gets style 3 without it. The pointer may be null when just the
  // style is wanted.
  if (withTime) *withTime = columnWidth > 170;
  if (columnWidth > 170) return 4;
  if (columnWidth > 120) return 3;
  if (columnWidth > 100) return 2;
  return 1;
}

void FormatEntryDate(const SelectorState* state, int64_t time, int32_t columnWidth, char* dst, size_t dstSize) {
  if (!dst || dstSize == 0) return;
  // A time of 0 counts as no date, so an entry dated exactly at the Unix epoch shows dashes as
  // well.
  if (time == 0) {
    snprintf(dst, dstSize, "--");
    return;
  }
  // Moves the start from 1970 to 1904, which lies 2082844800 seconds earlier. Unsigned 32 bits
  // hold such times up to February 2040.
  const uint32_t seconds1904 = static_cast<uint32_t>(time + 2082844800LL);
  Boolean withTime = false;
  const int16_t style = ListDateStyle(columnWidth, &withTime);
  // The preview handler is asked first and may supply its own text. When it answers zero, the date
  // falls through to FormatDateLocale.
  if (state && state->previewProc) {
    SelectorDateRequest request = {};
    request.style = style;
    request.time = seconds1904;
    request.withTime = withTime;
    if (state->previewProc(kPreviewListDate, "", nullptr, &request, nullptr, state->previewValue)) {
      // The text was filled in by the handler, so its last byte is set to zero before it is read
      // as a string.
      request.text[sizeof request.text - 1] = 0;
      snprintf(dst, dstSize, "%s", request.text);
      return;
    }
  }
  char text[256] = {};
  FormatDateLocale(seconds1904, text);
  snprintf(dst, dstSize, "%s", text);
}

void ExtensionPictureName(const char* name, char* dst, size_t dstSize) {
  if (!dst || dstSize == 0) return;
  *dst = 0;
  if (!name || !*name) return;
  // The search starts at the second character, so a leading dot does not count as the start of an
  // extension. archive.tar.gz gives ext.gz, and .profile finds no further dot and gives
  // ext.profile.
  const char* dot = strrchr(name + 1, '.');
  snprintf(dst, dstSize, "ext.%s", dot ? dot + 1 : name + 1);
}

// ---- Views ----------------------------------------------------------------------------

void ListInnerRect(const SelectorState* state, const Rect* itemRect, Rect* inner) {
  if (!itemRect || !inner) return;
  *inner = *itemRect;
  // Matches the inset that BeginView makes in two steps of 1 and 2, so that points are tested
  // against the area that is drawn. The status strip is taken off here as well, because it holds
  // no entries.
  InsetRect(inner, 3, 3);
  if (state && state->searchResults) inner->bottom = static_cast<int16_t>(inner->bottom - kSearchStatusHeight);
}

int32_t ListColumns(const SelectorState* state, const Rect* inner, int32_t hScroll, ListColumn out[6]) {
  if (!state || !inner || !out) return 0;
  // Leaves room for the triangle and the icon before the first text. With a row height of 24, no
  // scroll and inner.left 0, the first column starts at 22 + 33 = 55; at 220 wide it ends at 275,
  // and the next one starts 12 later at 287.
  int32_t x = inner->left + (state->rowHeight - 2) - hScroll + 33;
  int32_t count = 0;
  for (int slot = 0; slot < 6; ++slot) {
    const int32_t id = state->columnOrder[slot];
    // Unknown ids are skipped, as is the path column outside search results. The result may
    // therefore hold fewer than six columns, and callers must loop over the returned count.
    if (id < 0 || id > 5) continue;
    if (id == kSortByPath && !state->searchResults) continue;
    const int32_t width = std::max<int32_t>(0, state->columnWidths[id]);
    out[count].id = id;
    out[count].left = Clamp16(x);
    out[count].right = Clamp16(x + width);
    ++count;
    x += width + 12;
  }
  return count;
}

int32_t ListColumnsWidth(const SelectorState* state) {
  if (!state) return 0;
  int32_t total = 0;
  for (int slot = 0; slot < 6; ++slot) {
    const int32_t id = state->columnOrder[slot];
    // The same filter as in ListColumns; if they differed, the scroll range would count a column
    // that is not drawn.
    if (id < 0 || id > 5 || (id == kSortByPath && !state->searchResults)) continue;
    total += std::max<int32_t>(0, state->columnWidths[id]);
  }
  return total;
}

void ComputeIconLayout(SelectorState* state, const Rect* itemRect, int32_t entryCount) {
  if (!state || !itemRect) return;
  const int32_t w = Width(*itemRect) - 4;
  const int32_t cell = std::max<int32_t>(1, state->iconCellWidth);
  // An item too narrow to use leaves the earlier layout as it was.
  if (w <= 0) return;
  // Zero when the list is empty or the item is narrower than one cell. Callers must test for that
  // before they divide by iconsPerRow.
  const int32_t columns = std::min<int32_t>(entryCount, w / cell);
  state->iconsPerRow = static_cast<int16_t>(std::max<int32_t>(0, columns));
  // The space left over is shared among the gaps between the cells and at both sides, hence the +
  // 1, which also keeps the divisor above zero. An item 600 wide with cells of 134 has w = 596, 4
  // columns and gaps of (596 - 536) / 5 = 12.
  state->iconCellSpacing = static_cast<int16_t>((w - cell * state->iconsPerRow) / (state->iconsPerRow + 1));
}

void IconCellRect(const SelectorState* state, const Rect* itemRect, int32_t index, int32_t firstRow, Rect* cell) {
  if (!cell) return;
  *cell = Rect{0, 0, 0, 0};
  if (!state || !itemRect || state->iconsPerRow <= 0 || index < 0) return;
  const int32_t size = state->iconCellWidth, gap = state->iconCellSpacing, columns = state->iconsPerRow;
  // With 4 columns, a gap of 12 and cells of 134, index 5 is column 1 of row 1, so it starts 12 +
  // 146 = 158 from the item's left and, unscrolled, 134 from its top. Rows follow each other
  // without a gap, and those above firstRow get a top above the item.
  const int32_t left = gap + itemRect->left + (index % columns) * (gap + size);
  const int32_t top = itemRect->top + (index / columns - firstRow) * size;
  *cell = MakeRect(left, top, left + size, top + size);
}

namespace {

// Frame, pane and clip of the view; the previous clip is kept in saved.
void BeginView(const SelectorState* state, const Rect* rect, RgnHandle saved, Rect* inner) {
  PenNormal();
  IxelUseThemeFont(ViewFont(state), 0);
  // Must come before the clip is narrowed. EndView puts this region back and disposes it, so each
  // BeginView needs its EndView.
  GetClip(saved);
  Rect r = *rect;
  SetSelectorGrey(kGreyFrame);
  FrameRect(&r);
  InsetRect(&r, 1, 1);
  SetSelectorGrey(kGreyPane);
  PaintRect(&r);
  RGBForeColor24(0);
  InsetRect(&r, 2, 2);
  ClipRect(&r);
  *inner = r;
}

void EndView(const SelectorState* state, const Rect* rect, RgnHandle saved) {
  // The focused index is checked against the list again, since it is kept in the state apart from
  // the entries.
  if (state && state->searchResults && gSelector.list && state->focusedEntry >= 0 &&
      state->focusedEntry < EntryCount(gSelector.list)) {
    SelectorEntry* entry = EntryAt(gSelector.list, state->focusedEntry);
    Rect strip = MakeRect(rect->left + 3, rect->bottom - 3 - kSearchStatusHeight, rect->right - 3, rect->bottom - 3);
    // Keeps a long path inside the strip; the clip in force until now is the whole pane.
    ClipRect(&strip);
    SetSelectorGrey(kGreySecondaryText);
    if (GetEntryFullPath(entry) && entry->fullPath)
      DrawTruncatedText(entry->fullPath, &strip, 1, true, kJustLeft, false, true, kTruncateKeepEnd, true);
  }
  SetClip(saved);
  DisposeRgn(saved);
}

int32_t FirstShownRow(DialogPtr dialog) { return std::max<int32_t>(0, ControlValueOf(dialog, kSelectorItemListScroll)); }

}  // namespace

void DrawIconView(DialogPtr dialog, const Rect* rect) {
  SelectorState* state = State();
  if (!state || !rect || state->viewMode != 1) return;
  RgnHandle saved = NewRgn();
  Rect inner;
  BeginView(state, rect, saved, &inner);
  const int32_t count = EntryCount(gSelector.list);
  const int16_t columnsBefore = state->iconsPerRow;
  ComputeIconLayout(state, rect, count);
  // The scroll bar was set up for the columns known then: a new count of columns changes its rows.
  if (state->iconsPerRow != columnsBefore) SetupListScrollBar(dialog);
  // Read after the scroll bar has been set up, so that it takes in any change of the value made
  // there.
  const int32_t firstRow = FirstShownRow(dialog);
  const int32_t bottom = rect->bottom - (state->searchResults ? kSearchStatusHeight : 0);
  if (state->iconsPerRow > 0) {
    // Starts at the first entry of the first shown row and stops at the first cell that begins at
    // or below the bottom, so the cost depends on the visible cells and not on the length of the
    // list.
    for (int32_t i = firstRow * state->iconsPerRow; i < count; ++i) {
      Rect cell;
      IconCellRect(state, rect, i, firstRow, &cell);
      if (cell.top >= bottom) break;
      DrawIconCell(i, &cell);
    }
  }
  state->iconCellHeight = static_cast<int16_t>(state->iconCellWidth - kIconCellMargin);
  EndView(state, rect, saved);
}

namespace {

// Height of a name wrapped in width pixels: its lines at the view font's line height.
int32_t WrappedNameHeight(const SelectorState* state, const char* text, int32_t width) {
  width = std::max<int32_t>(1, width);
  // Estimates the lines from the text's full width, rounded up: 250 pixels in a width of 128 give
  // (250 + 127) / 128 = 2. Breaks between words are not considered, and an empty name still counts
  // as one line.
  const int32_t lines = std::max(1, (ThemeTextWidth(text, ViewFont(state)) + width - 1) / width);
  // The font has to be set in the port before it can be measured, so the caller's drawing state is
  // saved around it.
  DrawingState saved;
  SaveDrawingState(&saved);
  IxelUseThemeFont(ViewFont(state), 0);
  FontInfo info;
  GetFontInfo(&info);
  RestoreDrawingState(&saved);
  return lines * (info.ascent + info.descent + info.leading);
}

}  // namespace

void DrawIconCell(int32_t index, const Rect* cellRect) {
  SelectorState* state = State();
  if (!state || !cellRect || index < 0 || index >= EntryCount(gSelector.list)) return;
  SelectorEntry* entry = EntryAt(gSelector.list, index);
  const Rect cell = *cellRect;
  const int32_t iconSize = state->iconCellHeight;
  const int32_t left = (cell.left + cell.right - iconSize) / 2;
  // With a cell of 134 and an icon size of 76 the icon area spans 29 to 105 across and 8 to 84
  // down. The 50 pixels beneath it are for the name and the item count.
  Rect icon = MakeRect(left, cell.top + 8, left + iconSize, cell.bottom - 50);
  SetSelectorGrey(entry->selected ? kGreyHighlight : kGreyPane);
  PaintRoundRect(&icon, 8, 8);
  RGBForeColor24(0);
  DrawEntryIcon(entry, &icon);
  if (entry->colourLabel) {
    Rect label = MakeRect(icon.left + 4, icon.bottom - 20, icon.left + 20, icon.bottom - 4);
    DrawColourLabel(entry->colourLabel, &label);
  }
  if (entry->attributes & kEntryLocked) {
    const int16_t s = static_cast<int16_t>(Width(icon) / 10);
    SetSelectorColour(kLockColour);
    DrawPadlockGlyph(static_cast<int16_t>(icon.right - s - 4), static_cast<int16_t>(icon.bottom - s - 4), s);
  }
  Rect name = MakeRect(cell.left + 3, icon.bottom, cell.right - 3, cell.bottom);
  // Keeps 16 pixels for the count line. A negative itemCount means that no count is shown, and the
  // name then gets the whole area.
  if (entry->itemCount >= 0) name.bottom = static_cast<int16_t>(name.bottom - 16);
  // The wrapped name's height at the view font's line height, within the name's area.
  const int32_t wrapped = std::min<int32_t>(WrappedNameHeight(state, entry->name, Width(name)), Height(name));
  if (entry->selected) {
    SetSelectorColour(kSelectionBlue);
    Rect box = name;
    // The selection covers the wrapped text and 2 pixels more, not the whole name area, but never
    // passes the bottom of that area.
    box.bottom = static_cast<int16_t>(std::min<int32_t>(name.bottom, name.top + wrapped + 2));
    PaintRoundRect(&box, 4, 4);
    SetSelectorGrey(kGreySelectedText);
  } else {
    SetSelectorGrey(kGreyItemText);
  }
  const Boolean active = !(entry->attributes & kEntryHidden);
  DrawTruncatedText(entry->name, &name, ViewFont(state), active, kJustCentre, true, false, kTruncateNever, false);
  if (entry->itemCount >= 0) {
    char text[64];
    if (entry->itemCount == 0) snprintf(text, sizeof text, "%s", SelectorString(69, "No item"));
    else if (entry->itemCount == 1) snprintf(text, sizeof text, "%s", SelectorString(67, "One item"));
    else snprintf(text, sizeof text, "%d %s", entry->itemCount, SelectorString(68, "items"));
    // The band follows the wrapped name.
    const int32_t top = name.top + wrapped;
    Rect band = MakeRect(name.left, top, name.right, top + 16);
    SetSelectorColour(entry->selected ? kFolderItemCountSelected : kFolderItemCountColour);
    DrawTruncatedText(text, &band, ViewFont(state), true, kJustCentre, false, false, kTruncateKeepStart, true);
  }
}

void DrawListView(DialogPtr dialog, const Rect* rect) {
  SelectorState* state = State();
  if (!state || !rect) return;
  RgnHandle saved = NewRgn();
  Rect inner;
  BeginView(state, rect, saved, &inner);
  // BeginView has set the clip to the whole pane, so rows are kept off the status strip by this
  // smaller bottom, which ends the row loop.
  if (state->searchResults) inner.bottom = static_cast<int16_t>(inner.bottom - kSearchStatusHeight);
  const int32_t hScroll = ControlValueOf(dialog, kSelectorItemColumnScroll);
  const int32_t rowHeight = std::max<int32_t>(1, state->rowHeight);
  ListColumn columns[6];
  int32_t shown = ListColumns(state, &inner, hScroll, columns);

  // Rows first: a deep entry may widen the first column, which the header then shows.
  const int32_t count = EntryCount(gSelector.list);
  const int32_t first = FirstShownRow(dialog);
  const int32_t rowsTop = inner.top + kListHeaderHeight;
  for (int32_t n = first; n < count; ++n) {
    const int32_t top = rowsTop + (n - first) * rowHeight;
    if (top >= inner.bottom) break;
    SelectorEntry* entry = EntryAt(gSelector.list, n);
    Rect row = MakeRect(inner.left, top, inner.right, top + rowHeight);
    if (entry->selected) {
      SetSelectorColour(kSelectionBlue);
      PaintRoundRect(&row, 4, 4);
    } else {
      // The stripes follow the entry's index and not its place on screen, so a row keeps its shade
      // while the list scrolls.
      SetSelectorGrey(n % 2 ? kGreyPane : kGreyBackground);
      PaintRect(&row);
    }
    const int32_t indent = (rowHeight + 4) * std::max(0, entry->depth);
    if (shown > 0) {
      const int32_t firstId = columns[0].id;
      // Keeps at least 64 pixels for the name of a deep entry. With a row height of 24 each level
      // indents by 28: at depth 6 the indent is 168, which is past 220 - 63 = 157, so a column of
      // 220 grows to 232. The new width stays in the state, and the columns are computed again
      // because all those to the right have moved.
      if (indent >= state->columnWidths[firstId] - 63) {
        state->columnWidths[firstId] = indent + 64;
        shown = ListColumns(state, &inner, hScroll, columns);
      }
    }
    // Fits the room that ListColumns leaves: with rows of 24 the icon spans 21 to 43 and the text
    // starts at 55. The triangle stands 13 to the left of the icon, at 8.
    const int32_t iconLeft = inner.left + 21 + indent - hScroll;
    Rect icon = MakeRect(iconLeft, top + 1, iconLeft + rowHeight - 2, top + rowHeight - 1);
    if (EntryIsOpenable(entry)) {
      SetSelectorGrey(kGreyMarker);
      DrawDisclosureTriangle(static_cast<int16_t>(icon.left - 13), static_cast<int16_t>(top + (rowHeight - 8) / 2), 8,
                             entry->expanded != 0);
    }
    RGBForeColor24(0);
    DrawEntryIcon(entry, &icon);
    const Boolean active = !(entry->attributes & kEntryHidden);
    for (int32_t c = 0; c < shown; ++c) {
      const int32_t id = columns[c].id;
      Rect cell = MakeRect(columns[c].left + (c == 0 ? indent : 0), top, columns[c].right, top + rowHeight);
      // Only names can be drawn strong, and only those with the filtered flag set. In save mode
      // folders alone qualify, so the names of files appear in the secondary grey.
      const bool strong = id == kSortByName && entry->filtered &&
                          ((entry->attributes & kEntryFolder) || !state->saveMode);
      if (strong) SetSelectorGrey(entry->selected ? kGreySelectedText : kGreyItemText);
      else SetSelectorGrey(kGreySecondaryText);
      char text[kPathBufferSize];
      // Starts empty so that a column whose text cannot be had, such as a path that is not found,
      // draws as blank.
      text[0] = 0;
      int16_t just = kJustLeft;
      switch (id) {
        case kSortByName:
          snprintf(text, sizeof text, "%s", entry->name);
          break;
        case kSortBySize:
          // The volume table of the sidebar does not exist yet: volumes show no sizes.
          if (entry->kind == kEntryKindVolume) snprintf(text, sizeof text, "--");
          else FormatSize(entry->size, text, sizeof text);
          just = kJustRight;
          break;
        case kSortByDate:
          FormatEntryDate(state, entry->modTime, Width(cell), text, sizeof text);
          break;
        case kSortByKind:
          snprintf(text, sizeof text, "%s", GetEntryKindText(entry));
          break;
        case kSortByInformation:
          snprintf(text, sizeof text, "%s", entry->information ? entry->information : "");
          break;
        case kSortByPath:
          if (GetEntryFullPath(entry) && entry->fullPath) snprintf(text, sizeof text, "%s", entry->fullPath);
          break;
      }
      Rect textRect = cell;
      if (id == kSortByName && entry->colourLabel) {
        // The label is a disc eight tenths of the row high at the right end of the cell, 19 pixels
        // in a row of 24, and the name is cut off 2 pixels before it.
        const int32_t d = rowHeight * 8 / 10;
        Rect label = MakeRect(cell.right - d, top + (rowHeight - d) / 2, cell.right, top + (rowHeight - d) / 2 + d);
        textRect.right = static_cast<int16_t>(label.left - 2);
        DrawColourLabel(entry->colourLabel, &label);
        // DrawColourLabel has changed the fore colour, so the text grey is chosen a second time.
        if (strong) SetSelectorGrey(entry->selected ? kGreySelectedText : kGreyItemText);
        else SetSelectorGrey(kGreySecondaryText);
      }
      DrawTruncatedText(text, &textRect, ViewFont(state), active, just, false, false, kTruncateKeepStart, true);
    }
  }

  // The header.
  Rect header = MakeRect(inner.left, inner.top, inner.right, inner.top + kListHeaderHeight);
  SetSelectorGrey(kGreyBackground);
  PaintRect(&header);
  SetSelectorGrey(kGreyFrame);
  Line2(header.left, header.bottom - 1, header.right - 1, header.bottom - 1);
  SetSelectorGrey(kGreyGrooveDark);
  Line2(header.left, header.bottom - 2, header.right - 1, header.bottom - 2);
  // Indexed by column id, as are the string numbers from 60 to 65. A change to the ids has to be
  // carried into both; these titles serve when a string is missing.
  static const char* const kTitles[6] = {"Name", "Size", "Date modified", "Kind", "Information", "Path"};
  for (int32_t c = 0; c < shown; ++c) {
    const int32_t id = columns[c].id;
    Rect cell = MakeRect(columns[c].left, header.top, columns[c].right, header.top + kListHeaderHeight);
    SetSelectorGrey(kGreySecondaryText);
    DrawText(SelectorString(static_cast<int16_t>(60 + id), kTitles[id]), cell, state, true, kJustLeft, kTruncateKeepStart);
    SetSelectorGrey(kGreyGrooveDark);
    Line2(cell.right - 1, cell.top + 1, cell.right - 1, cell.top + 21);
    SetSelectorGrey(kGreyGrooveLight);
    Line2(cell.right, cell.top + 1, cell.right, cell.top + 21);
    if (id == state->sortKey) {
      SetSelectorGrey(kGreyMarker);
      PenSize(2, 2);
      // Up: the point above its ends; down: below.
      const int32_t cx = cell.right - 16, cy = cell.top + 12, dy = state->normalOrder ? -1 : 1;
      // With normalOrder set dy is -1, so the ends lie at cy + 1 and the point at cy - 3.
      // Otherwise the ends lie at cy - 3 and the point at cy + 1.
      Line2(cx - 4, cy - 2 * dy - 1, cx - 1, cy + 2 * dy - 1);
      Line2(cx - 1, cy + 2 * dy - 1, cx + 2, cy - 2 * dy - 1);
      PenNormal();
    }
  }
  EndView(state, rect, saved);
}

void DrawSelectorList(DialogPtr dialog) {
  SelectorState* state = State();
  Rect rect;
  if (!state || !dialog || !GetDialogItemRect(dialog, kSelectorItemList, &rect)) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // ScrollAction calls this directly, when another port may be current, so the dialog's port is
  // set here and the caller's put back afterwards.
  SetPort(&dialog->window.port);
  if (state->viewMode == 1) DrawIconView(dialog, &rect);
  else DrawListView(dialog, &rect);
  SetPort(saved);
}

void DrawEntryIcon(SelectorEntry* entry, const Rect* rect) {
  if (!entry || !rect) return;
  const Boolean enabled = !(entry->attributes & kEntryHidden);
  const bool folder = (entry->attributes & kEntryFolder) != 0;
  // An entry's own picture wins over everything else. Then come the drive and folder glyphs, and a
  // file gets its extension's icon, a named picture for the extension or at last the plain file
  // picture.
  if (entry->picture) {
    DrawSavedIcon(entry->picture, rect);
  } else if (entry->kind == kEntryKindVolume) {
    DrawNamedPicture(nullptr, "drive", rect, enabled);
  } else if (folder) {
    DrawFolderGlyph(rect, enabled);
  } else {
    char path[kPathBufferSize] = {};
    GetEntryPath(entry, path, sizeof path, false);
    Handle extensionIcon = GetExtensionIcon(path, Height(*rect) > 32 ? 1 : 0);
    if (extensionIcon) {
      DrawSavedIcon(extensionIcon, rect);
    } else {
      Rect small = *rect;
      if (Height(*rect) > 32) {
        const int32_t cx = (rect->left + rect->right) / 2, cy = (rect->top + rect->bottom) / 2;
        // Named pictures are drawn at no more than 32 x 32 and centred: in an area of 76 the
        // square starts 22 from each side.
        small = MakeRect(cx - 16, cy - 16, cx + 16, cy + 16);
      }
      char name[300];
      ExtensionPictureName(entry->name, name, sizeof name);
      if (!DrawNamedPicture(nullptr, name, &small, true)) DrawNamedPicture(nullptr, "file", &small, true);
    }
  }
  // The frame and the badge are drawn after the icon, which would cover them otherwise.
  if (!folder && entry->kind != kEntryKindVolume && entry->unreadable) {
    SetSelectorColour(kUnreadableFrameColour);
    PenNormal();
    FrameRect(rect);
  }
  if (entry->isLink) DrawAliasBadge(rect);
}

int32_t ListEntryAtPoint(DialogPtr dialog, Point point, Rect* rect) {
  if (rect) *rect = Rect{0, 0, 0, 0};
  SelectorState* state = State();
  Rect item, inner;
  if (!state || !dialog || !GetDialogItemRect(dialog, kSelectorItemList, &item)) return -1;
  ListInnerRect(state, &item, &inner);
  if (!PtInRect(point, &inner)) return -1;
  const int32_t first = FirstShownRow(dialog);
  int32_t index = -1;
  if (state->viewMode == 1) {
    const int32_t cell = std::max<int32_t>(1, state->iconCellWidth), pitch = cell + state->iconCellSpacing;
    // Reverses IconCellRect, measuring from the end of the first gap. With a gap of 12 and cells
    // of 134 the pitch is 146: x = 150 lies 4 pixels into column 1, while x = 140 falls in the gap
    // after column 0 and hits nothing.
    const int32_t x = point.h - item.left - state->iconCellSpacing;
    if (state->iconsPerRow <= 0 || x < 0 || x % pitch >= cell || x / pitch >= state->iconsPerRow) return -1;
    index = (first + (point.v - item.top) / cell) * state->iconsPerRow + x / pitch;
  } else {
    const int32_t y = point.v - inner.top - kListHeaderHeight;
    // The header answers no entry. The test must come before the division, which rounds toward
    // zero and would turn -5 / 24 into the first row.
    if (y < 0) return -1;
    index = first + y / std::max<int32_t>(1, state->rowHeight);
  }
  // Catches the space after the last entry, which the arithmetic maps to an index past the end.
  if (index < 0 || index >= EntryCount(gSelector.list)) return -1;
  if (rect) ListEntryRect(dialog, index, rect);
  return index;
}

void ListEntryRect(DialogPtr dialog, int32_t index, Rect* rect) {
  if (!rect) return;
  *rect = Rect{0, 0, 0, 0};
  SelectorState* state = State();
  Rect item;
  if (!state || !dialog || !GetDialogItemRect(dialog, kSelectorItemList, &item)) return;
  if (index < 0 || index >= EntryCount(gSelector.list)) return;
  Rect inner;
  ListInnerRect(state, &item, &inner);
  const int32_t first = FirstShownRow(dialog);
  Rect r;
  if (state->viewMode == 1) {
    IconCellRect(state, &item, index, first, &r);
  } else {
    const int32_t rowHeight = std::max<int32_t>(1, state->rowHeight);
    const int32_t top = inner.top + kListHeaderHeight + (index - first) * rowHeight;
    r = MakeRect(inner.left, top, inner.right, top + rowHeight);
    // Moves the limit below the header, so that a row scrolled up under it is cut off by the
    // intersection.
    inner.top = static_cast<int16_t>(inner.top + kListHeaderHeight);
  }
  // An entry that is scrolled out of view gives an empty rect, as a bad index does.
  if (!SectRect(&r, &inner, rect)) *rect = Rect{0, 0, 0, 0};
}

// ---- Icons ----------------------------------------------------------------------------

namespace {

// A new alpha offscreen of size x the window scale, cleared transparent and made current;
// the caller's port in saved.
PortRecord* BeginIcon(int16_t size, GrafPtr* saved, Rect* bounds) {
  // A size of 48 at a window scale of 2 is drawn into 96 x 96 pixels, so saved icons keep their
  // detail on dense screens.
  const int32_t pixels = static_cast<int32_t>(size) * std::max<int16_t>(1, GetDefaultWindowScale());
  if (size <= 0 || pixels > 1024) return nullptr;
  *bounds = MakeRect(0, 0, pixels, pixels);
  PortRecord* icon = NewAlphaOffscreen(bounds);
  // On a null answer the current port has not been changed and there is nothing to dispose, so
  // callers return without calling EndIcon.
  if (!icon) return nullptr;
  GetPort(saved);
  SetPort(icon);
  AlphaFillRect(icon, bounds, 0, 0, 0, 0, 2);
  return icon;
}

// Ends what BeginIcon started and disposes the port in either case. The returned handle belongs to
// the caller and is null when nothing was drawn. The old port is set first, because the icon is
// current until then and must not be disposed in that role.
Handle EndIcon(PortRecord* icon, GrafPtr saved, bool drawn) {
  SetPort(saved);
  Handle saved32 = drawn ? SaveOffscreenToHandle(icon, 1) : nullptr;
  DisposePort(icon);
  return saved32;
}

bool HasExtensionIn(const char* path, const char* const* extensions) {
  for (const char* const* e = extensions; *e; ++e)
    if (HasFileExtension(path, *e)) return true;
  return false;
}

// Image and MIME icons read only regular files within the state's preview limit.
bool FileMayBeRead(const char* path) {
  if (!path || !IsRegularFile(path)) return false;
  const SelectorState* state = State();
  // A limit of 0 or less, or no state, means 12288 KB, which is 12582912 bytes. The cast comes
  // before the multiplication so that a large limit in KB is not cut to 32 bits.
  const int64_t limit = static_cast<int64_t>(state && state->previewLimitKB > 0 ? state->previewLimitKB : 12288) * 1024;
  const int64_t size = GetFileSizeByPath(path);
  // A negative size counts as a failed lookup, and the file is not read.
  return size >= 0 && size <= limit;
}

}  // namespace

Handle MakeMimeIcon(const char* path, int16_t size) {
  const SelectorState* state = State();
  if (!path || !state || !state->loadIcons || !IsRegularFile(path)) return nullptr;
  GrafPtr saved = nullptr;
  Rect bounds;
  PortRecord* icon = BeginIcon(size, &saved, &bounds);
  if (!icon) return nullptr;
  const bool drawn = DrawFileTypeIcon(path, &bounds) != 0;
  return EndIcon(icon, saved, drawn);
}

Handle MakeSystemIcon(int16_t index, int16_t size) {
  GrafPtr saved = nullptr;
  Rect bounds;
  PortRecord* icon = BeginIcon(size, &saved, &bounds);
  if (!icon) return nullptr;
  const bool drawn = DrawSystemIcon(index, &bounds, 0) != 0;
  return EndIcon(icon, saved, drawn);
}

Handle MakeImageThumbnail(const char* path, int16_t size) {
  static const char* const kImages[] = {"jpg", "jpeg", "png", "bmp", "tiff", "tif", "pdf", "svg", nullptr};
  // The extension is tested first, so files of other kinds cost no disk access here.
  if (!path || !HasExtensionIn(path, kImages) || !FileMayBeRead(path)) return nullptr;
  GrafPtr saved = nullptr;
  Rect bounds;
  PortRecord* icon = BeginIcon(size, &saved, &bounds);
  if (!icon) return nullptr;
  // The thumbnail is already the icon: the image fitted and centred, transparent around.
  PortRecord* thumbnail = LoadImageThumbnail(path, &bounds, true);
  if (thumbnail) {
    // The prepared port is not needed once a thumbnail has loaded. Ending it with drawn false
    // restores the caller's port and frees it without making a handle. Without a thumbnail, the
    // image is drawn into the prepared port instead.
    EndIcon(icon, saved, false);
    Handle made = SaveOffscreenToHandle(thumbnail, 1);
    DisposePort(thumbnail);
    return made;
  }
  return EndIcon(icon, saved, DrawImageFileInRect(path, &bounds, true, nullptr) != 0);
}

Handle MakeHandlerIcon(const char* path, int16_t size) {
  const SelectorState* state = State();
  if (!path || !state || !state->previewProc) return nullptr;
  GrafPtr saved = nullptr;
  Rect bounds;
  PortRecord* icon = BeginIcon(size, &saved, &bounds);
  if (!icon) return nullptr;
  // The handler draws into the current port, which BeginIcon has set to the new icon, and a
  // nonzero answer says that it has drawn.
  const bool drawn = state->previewProc(kPreviewFileIcon, path, &bounds, nullptr, nullptr, state->previewValue) != 0;
  return EndIcon(icon, saved, drawn);
}

Boolean MakeEntryIcon(SelectorEntry* entry, int16_t size, Boolean resolveAlias) {
  if (!entry) return false;
  // noPicture records a failure so that the decoders are not run again at each call, and it counts
  // even when the entry is stale. A picture already made is used until the entry is marked stale.
  if (entry->noPicture || (entry->picture && !entry->stale)) return entry->picture != nullptr;
  char path[kPathBufferSize] = {};
  GetEntryPath(entry, path, sizeof path, resolveAlias);
  if (!path[0]) {
    entry->noPicture = 1;
    return false;
  }
  // A path found in the crash-safe list marks the entry unreadable. Later calls then stop here,
  // and DrawEntryIcon puts a coloured frame around a file marked so.
  if (entry->unreadable || IsInCrashSafeList(path)) {
    entry->unreadable = 1;
    return false;
  }
  // The path stays in the crash-safe state while the decoders run: a crash bans it next time.
  RemoveFromCrashSafeList(path);
  // The old picture is released before a new one is tried, so a stale entry whose decoders now
  // fail ends up with no picture.
  if (entry->picture) {
    entry->picture = IxelDisposeHandle(entry->picture);
  }
  entry->stale = 0;
  entry->colourLabel = 0;
  Handle icon = nullptr;
  // The handler gets the first try, but not for folders. The image and file type icons follow, and
  // the first handle made is kept by the entry.
  if (!(entry->attributes & kEntryFolder)) icon = MakeHandlerIcon(path, size);
  if (!icon) icon = MakeImageThumbnail(path, size);
  if (!icon) icon = MakeMimeIcon(path, size);
  if (icon) entry->picture = icon;
  else entry->noPicture = 1;
  // Has to stay after the last decoder; done earlier, a crash in one that follows would leave no
  // trace of the path.
  DeleteCrashSafeFile();
  return icon != nullptr;
}

void DrawSavedIcon(Handle icon, const Rect* rect) {
  if (!icon || !rect) return;
  PortRecord* port = CurrentPort();
  // Each call unpacks the handle into a new port, which is disposed on both ways out. The handle
  // itself stays with its owner.
  PortRecord* source = LoadOffscreenFromHandle(icon);
  if (!source || !port) {
    if (source) DisposePort(source);
    return;
  }
  DrawingState state;
  SaveDrawingState(&state);
  IxelPenNormalF(true);
  // QuickDraw's CopyBits tints the picture with the port's fore and back colours, so black and
  // white are set to keep the icon's own colours. The caller's state is restored after the copy.
  RGBForeColor24(0);
  RGBBackColor24(0xFFFFFF);
  CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(port), &source->portRect, rect, kCopyMode,
           nullptr);
  RestoreDrawingState(&state);
  DisposePort(source);
}

int16_t GetItemIconSize() {
  const SelectorState* state = State();
  if (!state) return 0;
  return state->viewMode == 1 ? state->iconCellHeight : state->rowHeight;
}

// ---- Scroll bars ----------------------------------------------------------------------

void SetupListScrollBar(DialogPtr dialog) {
  SelectorState* state = State();
  ControlHandle bar = ItemControl(dialog, kSelectorItemListScroll);
  Rect item;
  if (!state || !bar || !GetDialogItemRect(dialog, kSelectorItemList, &item)) return;
  const int32_t count = EntryCount(gSelector.list);
  int32_t maximum = 0, page = 0;
  if (count > 0) {
    const int32_t height = Height(item);
    if (state->viewMode == 1) {
      // The last row of cells stops at the bottom: the rows that wholly show form the page.
      const int32_t cell = std::max<int32_t>(1, state->iconCellWidth);
      page = std::max<int32_t>(1, (height - 4) / cell);
      // Icon view scrolls by rows of cells. Ten entries at 4 in a row make (10 + 3) / 4 = 3 rows;
      // a height of 300 shows 296 / 134 = 2 of them, so the maximum is 1.
      const int32_t rows = state->iconsPerRow > 0 ? (count + state->iconsPerRow - 1) / state->iconsPerRow : 0;
      // With no columns known the maximum is 1 for the time being; DrawIconView calls again once
      // the number of columns changes.
      maximum = state->iconsPerRow > 0 ? std::max<int32_t>(0, rows - page) : 1;
    } else {
      // List view scrolls by entries, and one row is given up for the header. A height of 300 with
      // rows of 24 gives a page of 12 - 1 = 11, so 50 entries have a maximum of 39.
      page = height / std::max<int32_t>(1, state->rowHeight) - 1;
      maximum = std::max<int32_t>(0, count - page);
    }
  }
  SetControl32BitMaximum(bar, maximum);
  IxelSetControlViewSize(bar, page);
}

void SetupColumnScrollBar(DialogPtr dialog) {
  SelectorState* state = State();
  ControlHandle bar = ItemControl(dialog, kSelectorItemColumnScroll);
  Rect item;
  if (!state || !bar || !GetDialogItemRect(dialog, kSelectorItemList, &item)) return;
  const int32_t width = Width(item);
  // Icon view does not scroll sideways but keeps the bar visible with nothing to scroll. In list
  // view the bar is hidden when the columns fit.
  if (state->viewMode == 1) {
    SetControl32BitMaximum(bar, 0);
    ShowControl(bar);
  } else {
    const int32_t total = ListColumnsWidth(state);
    if (total <= width) {
      HideControl(bar);
      SetControl32BitMaximum(bar, 0);
    } else {
      SetControl32BitMaximum(bar, total - width);
      ShowControl(bar);
    }
  }
  IxelSetControlViewSize(bar, width);
}

int32_t ScrollPartStep(int16_t part) {
  // Parts 20 to 23 are the Control Manager's up and down arrows and its page areas. For the list
  // bar a step is one entry, or one row of cells in icon view. A result of 0 tells ScrollAction to
  // leave the value alone.
  switch (part) {
    case 20: return -1;
    case 21: return 1;
    case 22: return -4;
    case 23: return 4;
    default: return 0;
  }
}

namespace {

void ScrollAction(ControlHandle control, int16_t part, int16_t ownerItem) {
  if (!control) return;
  SelectorState* state = State();
  DialogPtr dialog = state ? state->window : nullptr;
  const int32_t step = ScrollPartStep(part);
  bool redraw = false;
  if (step != 0) {
    SetControlValue(control, GetControlValue(control) + step);
    redraw = true;
  } else if (part == 24) {
    // This part does not change the value here; it runs the idle completion and redraws only if
    // that answers true.
    redraw = SelectorIdleCompletion(true);
  }
  if (!redraw || !dialog) return;
  // The list is drawn at once, while another item is only marked for update. ProcessUpdateRects
  // then handles waiting updates within the same call.
  if (ownerItem == kSelectorItemList) DrawSelectorList(dialog);
  else InvalDialogItemRect(dialog, ownerItem);
  ProcessUpdateRects();
}

}  // namespace

void ListScrollAction(ControlHandle control, int16_t part) { ScrollAction(control, part, kSelectorItemList); }
// The column bar redraws the list as well, since it moves the list's own contents.
void ColumnScrollAction(ControlHandle control, int16_t part) { ScrollAction(control, part, kSelectorItemList); }
void SidebarScrollAction(ControlHandle control, int16_t part) { ScrollAction(control, part, kSelectorItemSidebar); }

void FlashRect(const Rect* rect, int16_t count, int32_t durationMs) {
  if (!rect) return;
  // The time is shared out evenly: 600 ms over 6 inversions waits 100 ms after each. A count of 0
  // skips the division and the loop.
  const int32_t wait = count > 0 ? durationMs / count : 0;
  for (int16_t i = 0; i < count; ++i) {
    InvertRect(rect);
    const uint64_t end = GetMilliseconds() + static_cast<uint64_t>(std::max(0, wait));
    while (GetMilliseconds() < end) {
      // Events are polled during the wait so that the program does not stall for the whole flash.
      PollPendingEvent();
      MicroSleep(1);
    }
  }
  // An odd count leaves the rect inverted, so it is marked for redrawing in any case.
  InvalRect(rect);
}

void FlashDialogItem(DialogPtr dialog, int16_t item, int16_t count, int32_t durationMs) {
  Rect rect;
  if (!dialog || !GetDialogItemRect(dialog, item, &rect)) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&dialog->window.port);
  FlashRect(&rect, count, durationMs);
  SetPort(saved);
}

int32_t ResetSelectorViewGlobals() {
  for (PortRecord*& icon : gViews.systemIcons) {
    // The ports must go before the record is cleared, or their only pointers would be lost.
    // Clearing it also resets the tried flags, so icons that failed are tried again.
    if (icon) DisposePort(icon);
    icon = nullptr;
  }
  gViews = {};
  return 0;
}
