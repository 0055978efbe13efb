/*
 * Draws window and control frames around a content rectangle and reports how wide they are. Widths
 * come from the Mac look, the theme's 'twsh' item or a built-in table, and the structure region,
 * the point test and the cell drawing outset the content by the same widths, so they agree.
 * DrawFrame settles the state, loads eight border cells and lays them out, or hands over to
 * VectorLook when one is missing. Control frames add a mask layer below and above. The helpers
 * share the current port's pen and colours, so the order of their calls matters.
 */
#include "toolkit/themes/IxelThemeFrames.h"

#include <memory>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelMacLook.h"
#include "toolkit/themes/IxelThemeDraw.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeSlices.h"
#include "toolkit/windows/IxelWindowDef.h"

using namespace themedraw;

namespace {

// Stays across resets: made once, never changed.
Collection gEmptyTheme = nullptr;

// Default widths (shadow included) and shadow offsets of a kind.
struct FrameDefault {
  int16_t top, left, bottom, right, shadow;
};

// Used only when the theme has no 'twsh' item for the kind. The shadow is already counted in right
// and bottom: kind 1 has a 4 pixel frame plus 1 of shadow, hence 5. Kinds not listed get zero
// widths, so their frame lies on the rectangle itself.
FrameDefault DefaultOf(int16_t kind) {
  switch (kind) {
    case 0: case 2: case 4: return {24, 4, 4, 4, 0};
    case 1: case 3: case 6: return {4, 4, 5, 5, 1};
    case 5: return {1, 1, 1, 1, 0};
    case 7: return {1, 1, 2, 2, 1};
    case 8: return {12, 1, 2, 2, 1};
    case 9: return {1, 10, 2, 2, 1};
    case kThemeFrameEditText: return {3, 3, 3, 3, 0};
    case kThemeFrameListBox: return {2, 2, 2, 2, 0};
    case kThemeFrameFocus: return {1, 1, 1, 1, 0};
    default: return {0, 0, 0, 0, 0};
  }
}

// The platform adds no frame width of its own.
constexpr int16_t kWindowFrameExtra = 0;

// Side bits: a corner is the sum of its two sides (top 1 + right 4 = 5) and the centre is all
// four, 15.
enum : int32_t { kTop = 1, kLeft = 2, kRight = 4, kBottom = 8, kTopLeft = 3, kTopRight = 5,
                 kBottomLeft = 10, kBottomRight = 12, kCentre = 15 };
// Reading order, top-left to bottom-right. DrawFrame and DrawThemeFrameLayer pick cells by index
// in this order (0, 2, 5 and 7 are the corners), so it can't change alone.
constexpr int32_t kBorder[8] = {kTopLeft, kTop, kTopRight, kLeft, kRight, kBottomLeft, kBottom, kBottomRight};

// Kind, cell and state packed into one item id: kind 1, top-left cell 3, state 1 gives 65536 + 768
// + 1 = 66305. The last part must stay below 256 or it runs into the cell number.
int32_t CellId(int16_t kind, int32_t cell, int32_t stateOrLayer) {
  return kind * 65536 + cell * 256 + stateOrLayer;
}

RGBColor Grey(uint16_t g) { return {g, g, g}; }

void Bevel(const Rect& r, uint16_t light, uint16_t dark) {
  RGBColor l = Grey(light), d = Grey(dark);
  DrawThemeBevelLines(&r, &l, &d);
}

// Title gradient over strip, columns (horizontal) or rows (vertical).
void TitleStrip(const Rect& strip, bool active, bool vertical) {
  // The gradient runs along the strip's long direction, so n is also the divisor below; the early
  // return keeps it from being zero.
  const int32_t n = vertical ? H(strip) : W(strip);
  if (n <= 0 || Empty(strip)) return;
  static const uint16_t kFrom[3] = {0x0A00, 0x2400, 0x6A00}, kTo[3] = {0xA600, 0xCA00, 0xF000};
  // Each column (row) is painted as one rectangle; an inactive strip is one grey.
  if (!active) {
    ForeGrey(0xA000);
    PaintRect(&strip);
    return;
  }
  // Weighted mean of the two end colours: step 0 is exactly kFrom and the last step stops just
  // short of kTo. With n = 4 and k = 2, red is halfway between 0x0A00 and 0xA600, 0x5800. The
  // products are taken in 64 bits before the division.
  for (int32_t k = 0; k < n; ++k) {
    uint16_t c[3];
    for (int i = 0; i < 3; ++i)
      c[i] = static_cast<uint16_t>((static_cast<int64_t>(kTo[i]) * k + static_cast<int64_t>(kFrom[i]) * (n - k)) / n);
    Fore(c[0], c[1], c[2]);
    const Rect r = vertical ? R(strip.top + k, strip.left, strip.top + k + 1, strip.right)
                            : R(strip.top, strip.left + k, strip.bottom, strip.left + k + 1);
    PaintRect(&r);
  }
}

void BevelledFrame(const Rect& s, const Rect& w) {
  ForeGrey(0xC000);
  // The pen is as thick as the left width on every side, a tall title bar included; VectorLook
  // paints the rest of the title area afterwards. The pen must go back to 1 by 1 before the edge
  // lines.
  PenSize(w.left, w.left);
  FrameRect(&s);
  PenSize(1, 1);
  // White runs along the top and left, one pixel inside the edge, then a darker grey (two thirds
  // of 0xC000, 0x8000) closes the bottom and right. LineOn continues from the last pen position,
  // so these calls can't be reordered.
  ForeColor(30);
  Line(s.right - 2, s.top + 1, s.left + 1, s.top + 1);
  LineOn(s.left + 1, s.bottom - 2);
  ForeGrey(static_cast<uint16_t>(0xC000 * 2 / 3));
  LineOn(s.right - 2, s.bottom - 2);
  LineOn(s.right - 2, s.top + 2);
  ForeColor(33);
  Line(s.left, s.bottom - 1, s.right - 1, s.bottom - 1);
  LineOn(s.right - 1, s.top);
}

// Kind 7's shadow and frame; s shrinks by the shadow.
void ShadowFrame(Rect* s) {
  // The shadow takes the last row and column and starts a little in from the top and left, which
  // makes the frame look raised. The rectangle then loses that row and column so that the black
  // frame does not cover it.
  ForeGrey(0x7000);
  Line(s->left + 1, s->bottom - 1, s->right - 1, s->bottom - 1);
  LineOn(s->right - 1, s->top + 2);
  s->right = static_cast<int16_t>(s->right - 1);
  s->bottom = static_cast<int16_t>(s->bottom - 1);
  ForeColor(33);
  FrameRect(s);
}

void PaintGrey(const Rect& r, uint16_t grey) {
  ForeGrey(grey);
  PaintRect(&r);
}

void ButtonFace(const Rect& o, int16_t state, int16_t adornment) {
  Rect m{0, 0, 0, 0};
  ThemeFrameWidths rec;
  // Only the first 8 bytes of the item, the raw widths, are read, without the shadow that
  // GetThemeFrameWidths adds. With no item the margins stay zero and the face fills o.
  if (ThemeItem(FourCC("twsh"), kThemeFramePushButton, &rec, 8)) m = rec.widths;
  const bool isDefault = (adornment & kThemeAdornDefault) != 0;
  // A default button's face shrinks by a further margin to leave room for the black ring drawn on
  // o at the end. With zero widths and the fallback margin of 1, an o of 0,0,20,60 gives a face of
  // 1,1,19,59.
  if (state != 0 && isDefault) {
    Rect extra;
    if (!ThemeMargin(0, &extra)) extra = {1, 1, 1, 1};
    m = R(m.top + extra.top, m.left + extra.left, m.bottom + extra.bottom, m.right + extra.right);
  }
  Rect s = R(o.top + m.top, o.left + m.left, o.bottom - m.bottom, o.right - m.right);
  Rect inner = s;
  InsetRect(&inner, 1, 1);
  PaintGrey(s, 0xC000);
  // Pressed states swap the bevel, dark at the top and left, so the face looks sunken. An inactive
  // button (state 0) returns before the ring, even when it is the default.
  if (state == 2 || state == 6) {
    Bevel(s, 0x0000, 0xC000);
    Bevel(inner, 0x8000, 0xFFFF);
  } else {
    Bevel(s, 0xC000, 0x0000);
    Bevel(inner, 0xFFFF, 0x8000);
    if (state == 0) return;
  }
  if (isDefault) Bevel(o, 0, 0);
}

void TabShade(const Rect& s0, bool front) {
  Rect s = s0;
  BackGrey(front ? 0xE000 : 0xB000);
  EraseRect(&s);
  // Six one-pixel lines fade into the background just erased: downwards from the top for the front
  // tab (0xB000 to 0xD800, towards 0xE000), upwards from the bottom for a back tab (0x8000 to
  // 0xA800, towards 0xB000).
  for (int i = 0; i < 6; ++i) {
    if (front) {
      ForeGrey(static_cast<uint16_t>(0xB000 + 0x800 * i));
      Line(s.left, s.top + i, s.right - 1, s.top + i);
    } else {
      ForeGrey(static_cast<uint16_t>(0x8000 + 0x800 * i));
      Line(s.left + 1, s.bottom - 1 - i, s.right - 2, s.bottom - 1 - i);
    }
  }
  // The front tab's outline is one pixel larger all round, so it reaches outside s0. Its sides end
  // early: an s0 bottom of 20 becomes 21 and low is 18. No line is drawn along the bottom of
  // either tab, leaving it open.
  if (front) InsetRect(&s, -1, -1);
  const int32_t low = front ? s.bottom - 3 : s.bottom;
  ForeColor(33);
  Line(s.left, low, s.left, s.top + 2);
  LineOn(s.left + 2, s.top);
  LineOn(s.right - 3, s.top);
  LineOn(s.right - 1, s.top + 2);
  LineOn(s.right - 1, low);
  ForeGrey(0xA000);
  Line(s.right, low, s.right, s.top + 3);
}

// The fallback for a kind whose border cells are not all in the theme. o is the outer rectangle,
// already outset by w, so each case draws inwards from it. Kinds without a case draw nothing.
void VectorLook(int16_t kind, const Rect& o, const Rect& w, int16_t state, int16_t adornment) {
  Rect s = o;
  const bool active = state == 1;
  switch (kind) {
    case 0: case 2: case 4: {
      BevelledFrame(s, w);
      Rect strip = s;
      // The strip lies inside the border and ends where the content starts: with widths 24 and 4
      // it begins 4 pixels down and is 20 high.
      InsetRect(&strip, w.left, w.left);
      strip.bottom = static_cast<int16_t>(strip.top + w.top - w.left);
      TitleStrip(strip, active, false);
      break;
    }
    case 1: case 3: case 6: BevelledFrame(s, w); break;
    case 5:
      ForeColor(33);
      FrameRect(&s);
      break;
    case 7: case kThemeFrameListBox: ShadowFrame(&s); break;
    case 8: case 9: {
      // Utility windows: the title strip across the top, or down the left side for 9.
      ShadowFrame(&s);
      const bool side = kind == 9;
      Rect strip = o;
      // The inset comes from the thin side, since the other one holds the title: kind 8 insets by
      // left (1) and ends at top + 12, kind 9 insets by top (1) and ends at left + 10.
      const int16_t inset = side ? w.top : w.left;
      InsetRect(&strip, inset, inset);
      if (side) strip.right = static_cast<int16_t>(o.left + w.left);
      else strip.bottom = static_cast<int16_t>(o.top + w.top);
      TitleStrip(strip, active, side);
      break;
    }
    case kThemeFrameEditText: {
      PenSize(1, 1);
      Bevel(s, 0x8000, 0xD000);
      Rect in = s;
      InsetRect(&in, 1, 1);
      Bevel(in, 0x0000, 0xF000);
      break;
    }
    case kThemeFrameFocus: {
      static const uint8_t kGrey[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
      PenPat(kGrey);
      ForeColor(33);
      Rect in = s;
      InsetRect(&in, 1, 1);
      FrameRect(&in);
      break;
    }
    case kThemeFramePrimaryGroup:
      ForeGrey(0x7000);
      FrameRect(&s);
      break;
    case kThemeFramePushButton: case 1006: case kThemeFrameBevelButton: case 1008:
      ButtonFace(o, state, adornment);
      break;
    case kThemeFramePopupButton: {
      PaintGrey(s, 0xC000);
      PenSize(1, 1);
      Bevel(s, 0xF000, 0x8000);
      Rect in = s;
      InsetRect(&in, 1, 1);
      Bevel(in, 0xD000, 0x0000);
      break;
    }
    case kThemeFrameFrontTab: TabShade(s, true); break;
    case kThemeFrameBackTab: TabShade(s, false); break;
    default: break;
  }
}

// Cells of a kind's border (and centre) for a state; false when one of the eight is missing.
struct FrameCells {
  std::unique_ptr<ThemeIconCell> c[8];
  std::unique_ptr<ThemeIconCell> centre;
  // All or nothing for the border: one missing cell fails the load, and the caller draws the
  // vector look instead of a frame with gaps. A missing centre does not count as a failure; centre
  // just stays null.
  bool Load(int16_t kind, int16_t state, bool withCentre) {
    for (int i = 0; i < 8; ++i)
      if (!(c[i] = Icon(CellId(kind, kBorder[i], state), FourCC("tbed")))) return false;
    if (withCentre) centre = Icon(CellId(kind, kCentre, state), FourCC("tbed"));
    return true;
  }
};

// Scales a cell size from the theme's own width to the wanted one: size 10 made for 4 and wanted
// at 5 gives 12. A zero width can't be divided by, so the size is kept as it is.
int32_t Scaled(int32_t size, int32_t want, int32_t made) { return made == 0 ? size : size * want / made; }

void DrawFrame(const Rect& content, bool keepAlpha, bool drawCentre, bool addExtra, int16_t kind,
               int16_t state, int16_t adornment) {
  Rect w;
  GetThemeFrameOutset(kind, addExtra, &w);
  const Rect o = Outset(content, w);
  // Hover wins over default when both bits are set. States 4 and 5 are taken without asking the
  // theme, so a kind lacking those cells falls to the vector look; pressed with hover becomes 6
  // only if the theme has a top-left cell for it.
  if (state == 1) {
    if (adornment & kThemeAdornHover) state = 4;
    else if (adornment & kThemeAdornDefault) state = 5;
  } else if (state == 2 && (adornment & kThemeAdornHover) &&
             HasThemeItem(FourCC("tbed"), CellId(kind, kTopLeft, 6))) {
    state = 6;
  }
  FrameCells cells;
  if (!cells.Load(kind, state, drawCentre)) {
    VectorLook(kind, o, w, state, adornment);
    return;
  }
  const ThemeIconCell &tl = *cells.c[0], &t = *cells.c[1], &tr = *cells.c[2], &l = *cells.c[3],
                      &r = *cells.c[4], &bl = *cells.c[5], &b = *cells.c[6], &br = *cells.c[7];
  Rect n;
  // n holds the widths without the platform extra, w those with it if asked for. While
  // kWindowFrameExtra is 0 the two are equal and the cells keep their own size.
  GetThemeFrameOutset(kind, false, &n);
  const int32_t lw = Scaled(tl.width, w.left, n.left);
  int32_t th = n.top == 0 ? tl.height : tl.height * w.top / n.top;
  const int32_t rw = Scaled(tr.width, w.right, n.right);
  int32_t bh = n.bottom == 0 ? bl.height : bl.height * w.bottom / n.bottom;
  const int32_t height = H(o);
  // In a rectangle too low for both rows, they share the height in proportion. For th 10, bh 5 and
  // height 10, th becomes 6 and bh the remaining 4, so rounding leaves no gap or overlap.
  if (height < th + bh && th + bh > 0) {
    th = th * height / (th + bh);
    bh = height - th;
  }
  Rect left = R(o.top + th, o.left, o.bottom - bh, o.left + lw);
  DrawThemeCellColumn(nullptr, &l, nullptr, &left, nullptr, 1, keepAlpha);
  Rect right = R(o.top + th, o.right - rw, o.bottom - bh, o.right);
  DrawThemeCellColumn(nullptr, &r, nullptr, &right, nullptr, 1, keepAlpha);
  Rect bottom = R(o.bottom - bh, o.left, o.bottom, o.right);
  // The columns take their widths from the top corners, and the bottom corners may be cut narrower
  // or wider. The differences go along as insets: lw 6 with a bottom-left cell of 4 gives 2.
  Rect insets = R(0, lw - bl.width, 0, rw - br.width);
  DrawThemeCellRow(&bl, &b, &br, &bottom, &insets, 1, keepAlpha);
  Rect top = R(o.top, o.left, o.top + th, o.right);
  DrawThemeCellRow(&tl, &t, &tr, &top, nullptr, 1, keepAlpha);
  if (drawCentre && cells.centre) {
    Rect centre = R(o.top + th, o.left + lw, o.bottom - bh, o.right - rw);
    DrawThemeCell(cells.centre.get(), &centre, keepAlpha);
  }
}

}  // namespace

// A loaded theme is looked up on each call, so callers should not keep the result across a theme
// change. The empty collection is shared by all callers and must not be disposed, as gEmptyTheme
// keeps pointing to it.
Collection GetThemeCollection() {
  if (Collection theme = GetCurrentTheme()) return theme;
  if (gEmptyTheme == nullptr) gEmptyTheme = NewCollection();
  return gEmptyTheme;
}

void GetThemeFrameWidths(int16_t kind, ThemeFrameWidths* out) {
  if (!out) return;
  ThemeFrameWidths rec{};
  if (IsThemeMacLook()) {
    // The Mac look supplies widths only; the platform values and shadow offsets stay zero.
    IxelMacGetThemeFrameOutset(kind, &rec.widths);
    *out = rec;
    return;
  }
  if (ThemeItem(FourCC("twsh"), kind, &rec, sizeof rec)) {
    Rect& w = rec.widths;
    // The shadow widens the side it falls on: dx 3 adds 3 to right, dx -3 adds 3 to left, and 0
    // changes nothing. The built-in table below skips this step because its widths include the
    // shadow.
    if (rec.dx > 0) w.right = static_cast<int16_t>(w.right + rec.dx);
    else w.left = static_cast<int16_t>(w.left - rec.dx);
    if (rec.dy > 0) w.bottom = static_cast<int16_t>(w.bottom + rec.dy);
    else w.top = static_cast<int16_t>(w.top - rec.dy);
  } else {
    FrameDefault d = DefaultOf(kind);
    rec = ThemeFrameWidths{{d.top, d.left, d.bottom, d.right}, {0, 0, 0, 0}, d.shadow, d.shadow};
  }
  *out = rec;
}

void GetThemeFrameOutset(int16_t kind, Boolean addExtra, Rect* o) {
  if (!o) return;
  ThemeFrameWidths rec;
  GetThemeFrameWidths(kind, &rec);
  *o = rec.widths;
  if (addExtra && kind >= 0 && kind <= 2) InsetRect(o, kWindowFrameExtra, kWindowFrameExtra);
}

void GetThemeWindowStructureRgn(int16_t kind, Boolean addExtra, const Rect* content, RgnHandle rgn) {
  if (!content || !rgn) return;
  Rect w;
  GetThemeFrameOutset(kind, addExtra, &w);
  Rect s = Outset(*content, w);
  RectRgn(rgn, &s);
}

// Tests the same outset rectangle that GetThemeWindowStructureRgn turns into a region, so both
// must keep using GetThemeFrameOutset. As PtInRect counts, a point on the right or bottom edge is
// outside.
Boolean PtInThemeWindowStructure(int16_t kind, Boolean addExtra, const Rect* content, Point pt) {
  if (!content) return false;
  Rect w;
  GetThemeFrameOutset(kind, addExtra, &w);
  const Rect s = Outset(*content, w);
  return PtInRect(pt, &s);
}

void DrawThemeFrameLayer(const Rect* rect, int16_t kind, int16_t layer) {
  if (!rect) return;
  std::unique_ptr<ThemeMaskCell> c[8];
  for (int i = 0; i < 8; ++i)
    if (!(c[i] = Mask(CellId(kind, kBorder[i], layer)))) return;
  const uint8_t grey = layer == 1 ? 255 : 0;
  Rect w;
  GetThemeFrameOutset(kind, false, &w);
  const Rect o = Outset(*rect, w);
  const ThemeMaskCell &tl = *c[0], &tr = *c[2], &bl = *c[5], &br = *c[7];
  Rect top = R(o.top, o.left, o.top + tl.height, o.right);
  DrawThemeMaskRow(c[0].get(), c[1].get(), c[2].get(), &top, nullptr, 1, grey);
  Rect left = R(o.top + tl.height, o.left, o.bottom - bl.height, o.left + tl.width);
  DrawThemeMaskColumn(nullptr, c[3].get(), nullptr, &left, nullptr, 1, grey);
  Rect right = R(o.top + tr.height, o.right - tr.width, o.bottom - br.height, o.right);
  DrawThemeMaskColumn(nullptr, c[4].get(), nullptr, &right, nullptr, 1, grey);
  Rect bottom = R(o.bottom - bl.height, o.left, o.bottom, o.right);
  DrawThemeMaskRow(c[5].get(), c[6].get(), c[7].get(), &bottom, nullptr, 1, grey);
  if (auto centre = Mask(CellId(kind, kCentre, layer))) {
    Rect in = R(o.top + tl.height, o.left + tl.width, o.bottom - br.height, o.right - br.width);
    DrawThemeMask(centre.get(), &in, grey);
  }
}

void IxelDrawThemeFrame(Boolean structure, Boolean drawCentre, const Rect* rect, Boolean addExtra,
                        int16_t kind, int16_t state, int16_t adornment) {
  if (!rect) return;
  SavedState saved;
  Rect content = *rect;
  PortRecord* port = CurrentPort();
  uint8_t mode = 0;
  // In structure terms the rectangle moves by the port's insets, [1] across and [0] down, before
  // the frame mode is switched on. The earlier mode is put back after drawing, so nested calls
  // keep the outer one.
  if (structure && port) {
    OffsetRect(&content, port->frameInsets[1], port->frameInsets[0]);
    mode = SetPortFrameMode(port, 1);
  }
  DrawFrame(content, structure, drawCentre, addExtra, kind, state, adornment);
  if (structure && port) SetPortFrameMode(port, mode);
}

void DrawThemeBevelLines(const Rect* r, const RGBColor* light, const RGBColor* dark) {
  if (!r || !light || !dark) return;
  RGBForeColor(light);
  // The light line takes the bottom-left and top-right corners; the dark one starts a row below
  // and stops a column short so as not to overwrite them. The pen size is the caller's, and the
  // pen is left dark.
  Line(r->left, r->bottom - 1, r->left, r->top);
  LineOn(r->right - 1, r->top);
  RGBForeColor(dark);
  Line(r->right - 1, r->top + 1, r->right - 1, r->bottom - 1);
  LineOn(r->left + 1, r->bottom - 1);
}

void IxelDrawThemeSeparator(const Rect* r, int16_t state) {
  if (!r) return;
  const int32_t c = (r->top + r->bottom) / 2;
  if (state == 1) {
    ForeGrey(0xA000);
    Line(r->left, c + 1, r->right - 1, c + 1);
  } else {
    ForeColor(30);
    Line(r->left, c, r->right - 1, c);
  }
}

void DrawThemeControlFrame(const Rect* rect, int16_t kind, int16_t state, int16_t adornment, Boolean centre) {
  if (!rect) return;
  // The Mac look draws the whole box itself, so neither mask layers nor the centre flag apply
  // there.
  if (IsThemeMacLook()) {
    IxelMacDrawThemeBox(false, rect, state, kind, state != 0, adornment);
    return;
  }
  DrawThemeFrameLayer(rect, kind, 0);
  IxelDrawThemeFrame(0, centre, rect, 0, kind, state, adornment);
  DrawThemeFrameLayer(rect, kind, 1);
}

void IxelDrawThemeEditTextFrame(const Rect* r, int16_t state) {
  DrawThemeControlFrame(r, kThemeFrameEditText, state, 0, 0);
}
void IxelDrawThemeListBoxFrame(const Rect* r, int16_t state) {
  DrawThemeControlFrame(r, kThemeFrameListBox, state, 0, 0);
}
void IxelDrawThemeFocusRect(const Rect* r, Boolean hasFocus) {
  DrawThemeControlFrame(r, kThemeFrameFocus, 1, hasFocus ? kThemeAdornFocus : 0, 0);
}
void IxelDrawThemePrimaryGroup(const Rect* r) { DrawThemeControlFrame(r, kThemeFramePrimaryGroup, 1, 0, 0); }
// Borrows the bevel-button kind, with the centre on because a placard needs its face filled as
// well as its edge.
void IxelDrawThemePlacard(const Rect* r, int16_t state) {
  DrawThemeControlFrame(r, kThemeFrameBevelButton, state, 0, 1);
}

namespace themedraw {
// Unlike IxelDrawThemeFrame, this neither moves the rectangle nor switches the frame mode: the
// caller must have done both. The centre is never drawn, so a cell frame leaves the window's
// content alone.
void DrawWindowFrameCells(const Rect& content, int16_t kind, int16_t state, bool addExtra) {
  SavedState saved;
  DrawFrame(content, true, false, addExtra, kind, state, 0);
}
}  // namespace themedraw
