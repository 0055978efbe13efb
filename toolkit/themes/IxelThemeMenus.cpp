/*
 * Draws the menu bar, menu titles, items and separators from the theme's cells, fonts and text
 * effects, with flat colours where the theme has none. The Ixel calls take a general draw
 * procedure and a data pointer; the menu manager's calls at the end wrap their own text procedures
 * in small call records and go through the same code. An item is built up in order: background,
 * icon, text, mark, submenu arrow. Each step relies on the font, colours or text rectangle left by
 * the ones before it.
 */
#include "toolkit/themes/IxelThemeMenus.h"

#include <cstring>

#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelSmallIcons.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenuDef.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/render/IxelOffscreenEffects.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelThemeBrushes.h"
#include "toolkit/themes/IxelThemeDraw.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/themes/IxelThemeSlices.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelRefresh.h"

using namespace themedraw;

namespace {

// Flat colours as 0xRRGGBB for a theme without the cell: state 1 is selected, 4 is under the
// mouse, and the rest share the plain menu colour. Only the selected colour is the same in dark
// mode.
uint32_t Background(int16_t state) {
  if (state == 1) return 0x0000FF;
  if (state == 4) return IsDarkMode() ? 0x00FFFF : 0xC0C0FF;
  return IsDarkMode() ? 0xE0E0E0 : 0xECE9D8;
}

uint32_t TextColour(int16_t state) {
  if (state == 3) return IsDarkMode() ? 0x808080 : 0xB0B0B0;
  if (state == 1) return 0xFFFFFF;
  return IsDarkMode() ? 0xFFFFFF : 0x000000;
}

void BarBackground(const Rect& r, int16_t state) {
  SavedState saved;
  // Each state has its own cell, so a theme may supply some states and leave others to the flat
  // colours. An empty rectangle with a cell draws nothing and does not fall through to them.
  if (auto cell = Icon(0x2700 + state)) {
    if (!Empty(r)) DrawThemeCellSplit(cell.get(), &r);
    return;
  }
  BackRGB24(Background(state == 1 || state == 4 ? state : 0));
  EraseRect(&r);
  ForeColor(30);
  Line(r.left, r.bottom - 2, r.right - 1, r.bottom - 2);
  Fore(0x7F00, 0x9D00, 0xB900);
  Line(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
}

// The begin and end calls bracket everything, and there is no return between them, so they stay
// paired; keep it that way when adding a case. A null draw paints the background only.
void Title(const Rect& r, int16_t state, ThemeMenuDrawProc draw, void* data) {
  BeginThemeTextRendering();
  BarBackground(r, state);
  if (draw) {
    IxelApplyThemeFont(100, 0);
    uint8_t effect[kEffectMax];
    Rect box = r;
    // The effect id is the part number times 256 plus the state: 256769 for a selected title. When
    // the theme has such an effect it does the colouring, and the plain colours below are skipped.
    if (ThemeEffect(1003 * 256 + state, effect)) {
      IxelDrawEffectText(effect, 1003, reinterpret_cast<EffectDrawProc>(draw), &box, data);
    } else {
      if (state == 3) ForeGrey(0xA000);
      else ForeColor(state == 1 ? 30 : 33);
      draw(&box, 24, 1, data);
    }
  }
  EndThemeTextRendering();
}

// The root window's port current for the scope.
struct RootPortScope {
  // Members are initialised before the constructor body runs, so this holds the caller's port and
  // not the root's. With no root window the port is left as it was, and setting it back is
  // harmless.
  PortRecord* saved = CurrentPort();
  RootPortScope() {
    if (IxelWindowRecord* root = GetRootWindowRecord()) SetPort(&root->port);
  }
  ~RootPortScope() { SetPort(saved); }
};

// Icons sit 16 pixels inside the item's leading edge.
int32_t PlotIcon(const MenuItemDrawRecord& item, const Rect& r, bool disabled, bool rightToLeft) {
  const int32_t cv = (r.top + r.bottom) / 2;
  // The leading edge is the right one in right-to-left layout: a 16 pixel icon in an item from 0
  // to 200 starts at 16, or at 168 when mirrored. The returned width is what the caller moves the
  // text by; 0 means no icon.
  auto lead = [&](int32_t w) { return rightToLeft ? r.right - 16 - w : r.left + 16; };
  if (PortRecord* image = item.iconImage) {
    const Rect src = image->portRect;
    const int32_t w = W(src), h = H(src);
    Rect dst = R(cv - h / 2, lead(w), cv - h / 2 + h, lead(w) + w);
    // The image is shared with the menu item, so a disabled item is faded on a copy, which is
    // disposed here. If no copy can be made, the icon is drawn at full strength.
    if (PortRecord* faded = disabled ? CloneOffscreenPort(image) : nullptr) {
      ScaleAlphaChannel(faded, 50);
      CopyBitsAlpha(faded, &src, &dst, 1);
      DisposePort(faded);
    } else {
      CopyBitsAlpha(image, &src, &dst, 1);
    }
    return w;
  }
  if (item.iconId == 0) return 0;
  // Menu icons follow the Menu Manager's numbering, resource id = 256 + icon number: icon 5 is
  // resource 261. Kinds 29 and 30 are its reduced icon and small icon, both 16 pixels wide.
  const int16_t id = static_cast<int16_t>(256 + item.iconId);
  if (item.iconKind == 29) {
    Rect dst = R(cv - 8, lead(16), cv + 8, lead(16) + 16);
    PlotCIconID(&dst, id, disabled ? 1 : 0);
    return 16;
  }
  if (item.iconKind == 30) {
    Handle sicn = GetResource(FourCC("SICN"), id);
    // Returning 0 here keeps the text from being indented for an icon that was not drawn.
    if (sicn == nullptr) return 0;
    const Rect& at = item.rect;
    const Point where{static_cast<int16_t>((at.top + at.bottom) / 2 - 8),
                      static_cast<int16_t>(rightToLeft ? at.right - 32 : at.left + 16)};
    PlotSICN(sicn, 0, PackPoint(where));
    return 16;
  }
  int16_t w = 32, h = 32;
  GetMenuItemIconSize(item.iconId, &w, &h);
  Rect dst = R(cv - h / 2, lead(w), cv - h / 2 + h, lead(w) + w);
  PlotCIconID(&dst, id, disabled ? 1 : 0);
  return w;
}

// All strokes scale with the font size f. Their total advance is f/3 + 6.5, so the right-to-left
// start of right - (f/3 + 12.5) leaves 6 pixels at the edge: for f = 12 the mark runs from right -
// 16.5 to right - 6.
void CheckMark(const Rect& item, float f, const FontInfo& fi, bool rightToLeft) {
  const float x0 = rightToLeft ? item.right - (f / 3 + 12.5f) : item.left;
  // The text baseline, centred in the item: ascent 12 and descent 4 in a height of 20 give top +
  // 14.
  const float y0 = item.top + fi.ascent + (H(item) - fi.ascent - fi.descent) / 2.0f;
  IxelMoveToF(x0, y0);
  IxelMoveF(6, 0);
  IxelPenSizeF(2, 2);
  // For f = 12 the short stroke goes 3 right and 3 down, the long one 3 right and 9 up. The last
  // move returns to the baseline.
  IxelMoveF(-f / 6, -f / 4);
  IxelLineF(f / 4, f / 4);
  IxelMoveF(0.5f, 0);
  IxelPenSizeF(1, 1);
  IxelLineF(f / 4, -3 * f / 4);
  IxelMoveF(0, 3 * f / 4);
}

// Points away from the text: right, or left in right-to-left layout.
void SubmenuArrow(const Rect& text, const RGBColor& colour, float f, bool rightToLeft) {
  // Half the font size, cut to whole pixels: f = 13 gives 6, so the tip is 6 pixels from the base
  // and the base is 12 high. The two-argument Line calls are relative to the pen and end back at
  // the tip.
  const int16_t c = static_cast<int16_t>(f / 2), back = static_cast<int16_t>(rightToLeft ? c : -c);
  const int16_t h = static_cast<int16_t>(rightToLeft ? text.left + 2 : text.right - 2);
  const int16_t v = static_cast<int16_t>((text.top + text.bottom) / 2);
  PolyHandle poly = OpenPoly();
  MoveTo(h, v);
  Line(back, static_cast<int16_t>(-c));
  Line(0, static_cast<int16_t>(2 * c));
  Line(static_cast<int16_t>(-back), static_cast<int16_t>(-c));
  ClosePoly();
  if (!poly) return;
  static const uint8_t kBlack[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // Polygons are painted with the pen pattern, so a solid one is set first; it stays set on
  // return.
  PenPat(kBlack);
  RGBForeColor(&colour);
  PaintPolygon(poly);
  KillPoly(poly);
}

}  // namespace

// Draws in the root window's port, so rect is in its coordinates. DrawThemeMenuBarBackground draws
// the same bar in whatever port is current.
void IxelDrawThemeMenuBarBackground(const Rect* rect, int16_t state) {
  if (!rect) return;
  RootPortScope root;
  BarBackground(*rect, state);
}

void IxelDrawThemeMenuTitle(const Rect* rect, int16_t state, ThemeMenuDrawProc draw, void* data) {
  if (!rect) return;
  RootPortScope root;
  Title(*rect, state, draw, data);
}

void IxelDrawThemeMenuBackground(const Rect* rect, int16_t) {
  if (!rect) return;
  IxelSetThemeBackBrush(103);
  EraseRect(rect);
}

void IxelGetThemeMenuBackgroundRegion(const Rect* rect, int16_t, RgnHandle region) {
  if (rect && region) RectRgn(region, rect);
}

void IxelDrawThemeMenuItem(const Rect* rect, int16_t state, int16_t itemType, ThemeMenuDrawProc draw,
                           MenuItemDrawRecord* item) {
  if (!rect) return;
  const Rect r = *rect;
  // The background reaches one row below the item, so redrawing a single item also repaints the
  // first row under it. The flat-colour case keeps to r.
  const Rect extended = R(r.top, r.left, r.bottom + 1, r.right);
  if (state == 0 || state == 3) {
    IxelSetThemeBackBrush(103);
    EraseRect(&extended);
  } else if (auto cell = Icon(0x2801)) {
    DrawThemeCellSplit(cell.get(), &extended);
  } else {
    BackRGB24(Background(state == 1 || state == 4 ? state : 0));
    EraseRect(&r);
  }
  if (!draw || !item) return;
  // The font must be current before GetFontInfo, whose ascent and descent later place the mark.
  IxelApplyThemeFont(101, 0);
  FontInfo fi{};
  GetFontInfo(&fi);
  // An item whose whole text is "-" is a separator: it gets the background and a line, but no
  // icon, text or mark.
  if (item->text && std::strcmp(item->text, "-") == 0) {
    IxelDrawThemeMenuSeparator(&item->rect);
    return;
  }
  const bool disabled = state == 3;
  const bool rightToLeft = IsLayoutRightToLeft();
  const int32_t iw = PlotIcon(*item, r, disabled, rightToLeft);
  ForeRGB24(TextColour(state == 3 || state == 1 ? state : 0));
  Rect text = r;
  // The text starts where the icon ends: a 16 pixel icon fills left + 16 to left + 32, and the
  // text begins at left + 32. Without an icon it is indented by 16.
  if (rightToLeft) text.right = static_cast<int16_t>(text.right - iw - 16);
  else text.left = static_cast<int16_t>(text.left + iw + 16);
  RGBColor arrow;
  BeginThemeTextRendering();
  uint8_t effect[kEffectMax];
  if (ThemeEffect(1004 * 256 + state, effect)) {
    IxelDrawEffectText(effect, 1004, reinterpret_cast<EffectDrawProc>(draw), &text, item);
    int16_t count;
    std::memcpy(&count, effect, 2);
    // The arrow takes the colour of the effect's last layer. An effect is a 16-bit count followed
    // by 10-byte layers that begin with their colour, so for a count of 3 it is read at offset 22.
    // The current foreground serves when the count is 0.
    GetForeColor(&arrow);
    if (count > 0) std::memcpy(&arrow, effect + 2 + 10 * (count - 1), 6);
  } else {
    // A disabled item is flat grey in the Mac look; otherwise it looks engraved, with a white copy
    // one pixel down and right under the grey text. That calls draw twice, so draw must be
    // repeatable.
    if (disabled && IsThemeMacLook()) {
      ForeRGB24(TextColour(3));
    } else if (disabled) {
      ForeColor(30);
      Rect engraved = text;
      OffsetRect(&engraved, 1, 1);
      draw(&engraved, 24, 1, item);
      ForeGrey(0xA000);
    }
    GetForeColor(&arrow);
    draw(&text, 24, 1, item);
  }
  EndThemeTextRendering();
  const float f = GetMenuItemFontSize();
  // Kind 27 marks an item with a submenu, where the mark field holds the submenu's id and not a
  // character, so it must not be drawn. Kinds 29 and 30 show no mark either.
  if (item->mark != 0 && item->iconKind != 27 && item->iconKind != 29 && item->iconKind != 30) {
    // 18 is the classic check-mark character, drawn as strokes instead of a glyph from the menu
    // font.
    if (item->mark == 18) {
      CheckMark(r, f, fi, rightToLeft);
    } else {
      MoveTo(r.left, static_cast<int16_t>(r.top + fi.ascent + (H(r) - fi.ascent - fi.descent) / 2));
      char mark[2] = {static_cast<char>(item->mark), 0};
      IxelDrawUTF8String(mark);
    }
  }
  if (itemType == 1) SubmenuArrow(text, arrow, f, rightToLeft);
}

void IxelDrawThemeMenuSeparator(const Rect* rect) {
  if (!rect) return;
  const Rect& r = *rect;
  SavedState saved;
  // A rectangle taller than wide is a column separator; a square one counts as a row.
  if (H(r) > W(r)) {
    if (IsDarkMode()) {
      ForeRGB24(0x808080);
      Line(r.left + 1, r.top, r.left + 1, r.bottom - 1);
    } else {
      ForeGrey(0xA000);
      Line(r.left, r.top, r.left, r.bottom - 1);
      ForeColor(30);
      Line(r.left + 1, r.top, r.left + 1, r.bottom - 1);
    }
    return;
  }
  const int32_t c = (r.top + r.bottom) / 2;
  // The line keeps 4 pixels clear at both ends: a width of 100 from 0 runs from 4 to 95. At a
  // width of 8 or less nothing is left and nothing is drawn.
  const int32_t from = r.left + 4, to = r.left + 4 + W(r) - 8 - 1;
  if (to < from) return;
  if (IsDarkMode()) {
    ForeRGB24(0x808080);
    Line(from, c + 1, to, c + 1);
  } else {
    ForeGrey(0xA000);
    Line(from, c, to, c);
    ForeColor(30);
    Line(from, c + 1, to, c + 1);
  }
}

// The bar fills the root window, so its height is the root's; 0 if the bounds are not filled in.
int16_t IxelGetThemeMenuBarHeight() {
  Rect r{0, 0, 0, 0};
  GetRootBounds(&r);
  return static_cast<int16_t>(H(r));
}

int16_t IxelGetThemeMenuSeparatorHeight() { return 2; }

void IxelGetThemeMenuItemExtra(int16_t, int16_t* height, int16_t* width) {
  if (height) *height = 2;
  if (width) *width = 2;
}

void IxelGetThemeMenuTitleExtra(int16_t* width, Boolean) {
  if (width) *width = 14;
}

// ---- Calls of the menu manager --------------------------------------------------

namespace {

struct ItemCall {
  MenuItemDrawRecord record;  // first: the draw procedure gets the call as its record
  ThemeMenuItemTextProc proc;
  MenuItemRecord* item;
};
void CallItem(const Rect* r, int16_t, Boolean, void* data) {
  // IxelDrawThemeMenuItem passes back the address of record. It equals the address of the whole
  // ItemCall only while record is the first member, which is what makes this cast valid.
  auto* call = static_cast<ItemCall*>(data);
  call->proc(r, call->item);
}

struct TitleCall {
  ThemeMenuTitleTextProc proc;
  MenuRecord* menu;
};
void CallTitle(const Rect* r, int16_t, Boolean, void* data) {
  auto* call = static_cast<TitleCall*>(data);
  call->proc(r, call->menu);
}

}  // namespace

void DrawThemeMenuBackground(const Rect* rect) {
  SavedState saved(false);
  IxelDrawThemeMenuBackground(rect, 0);
}

void DrawThemeMenuItem(const Rect* rect, int16_t state, bool hasSubmenu, ThemeMenuItemTextProc text,
                       MenuItemRecord* item) {
  if (rect == nullptr) return;
  SavedState saved(false);
  // Zeroed so that a null item means no text, icon or mark. The text procedure is still called in
  // that case, with a null item, and must accept it.
  ItemCall call{};
  call.proc = text;
  call.item = item;
  call.record.rect = *rect;
  if (item) {
    call.record.text = item->itemText;
    call.record.iconId = item->itemIcon;
    // The item holds a shared image record, not the port itself.
    call.record.iconImage = GetItemRecordOffscreen(item);
    // The command-key field doubles as the icon kind, which is where the 27, 29 and 30 tested
    // during drawing come from.
    call.record.iconKind = item->itemCmd;
    call.record.mark = item->itemMark;
  }
  IxelDrawThemeMenuItem(rect, state, hasSubmenu ? 1 : 0, text ? CallItem : nullptr, &call.record);
}

void DrawThemeMenuColumnSeparator(const Rect* rect) { IxelDrawThemeMenuSeparator(rect); }

// Matches the two columns, grey and white, of the vertical separator.
int16_t GetThemeMenuSeparatorWidth() { return 2; }

void UseThemeMenuFont(int16_t themeFontId) { IxelApplyThemeFont(themeFontId, 0); }

void DrawThemeMenuBarBackground(const Rect* rect) {
  if (rect) BarBackground(*rect, 0);
}

void DrawThemeMenuTitle(const Rect* rect, int16_t state, ThemeMenuTitleTextProc text, MenuRecord* menu) {
  if (rect == nullptr) return;
  SavedState saved(false);
  // Lives on the stack, which is enough because Title calls the procedure before it returns. It is
  // passed whole, so its member order is free, unlike ItemCall's.
  TitleCall call{text, menu};
  Title(*rect, state, text ? CallTitle : nullptr, &call);
}

// The same 14 as IxelGetThemeMenuTitleExtra reports; change the two together.
int16_t GetThemeMenuTitleInset() { return 14; }
