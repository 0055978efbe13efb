#include "toolkit/themes/IxelThemeFrames.h"

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

Collection gTheme = nullptr;
int16_t gTitleIcon = 0;

constexpr uint32_t kGrowFlag = 0x0001;
constexpr uint32_t kZoomFlags = 0x0018;
constexpr uint32_t kCloseFlag = 0x0020;
constexpr uint32_t kCollapseFlag = 0x0040;
constexpr uint32_t kDocumentFlag = 0x0800;
constexpr int16_t kGrowSize = 15;

// Classic frame of a variant: border width, title-bar thickness, and whether the bar
// runs down the left side.
struct FrameShape {
  int16_t border;
  int16_t bar;
  bool side;
  int16_t shadow;  // extra width at the right and bottom
};

FrameShape ShapeOf(int16_t variant) {
  switch (variant) {
    case 0: return {1, 20, false, 0};  // document
    case 1: return {2, 0, false, 0};   // modal dialog, drawer
    case 2: return {1, 20, false, 0};  // movable modal
    case 3: return {2, 0, false, 0};   // alert
    case 5: return {1, 0, false, 0};   // plain box
    case 6: return {1, 0, false, 2};   // box with a shadow
    case 8: return {1, 14, false, 0};  // floating
    case 9: return {1, 14, true, 0};   // floating, title bar at the left
    case 7:                            // menu pane
    case 10: return {0, 0, false, 0};  // embedded
    default: return {1, 20, false, 0};
  }
}

Rect Structure(int16_t variant, const Rect* portRect) {
  Rect o;
  GetThemeFrameOutset(variant, false, &o);
  return Rect{static_cast<int16_t>(portRect->top - o.top), static_cast<int16_t>(portRect->left - o.left),
              static_cast<int16_t>(portRect->bottom + o.bottom), static_cast<int16_t>(portRect->right + o.right)};
}

Rect TitleBar(int16_t variant, const Rect* p) {
  FrameShape s = ShapeOf(variant);
  if (s.bar == 0) return Rect{0, 0, 0, 0};
  if (s.side) return Rect{p->top, static_cast<int16_t>(p->left - s.bar), p->bottom, p->left};
  return Rect{static_cast<int16_t>(p->top - s.bar), p->left, p->top, p->right};
}

// Box rectangles along the bar: slot counts from the start (close side) when fromStart,
// else from the end (zoom side).
Rect BoxAt(int16_t variant, const Rect* p, int16_t slot, bool fromStart) {
  Rect bar = TitleBar(variant, p);
  FrameShape s = ShapeOf(variant);
  const int16_t size = static_cast<int16_t>(s.bar - 6), step = static_cast<int16_t>(size + 4);
  if (s.bar == 0) return Rect{0, 0, 0, 0};
  if (s.side) {
    int16_t top = fromStart ? static_cast<int16_t>(bar.top + 4 + slot * step)
                            : static_cast<int16_t>(bar.bottom - 4 - size - slot * step);
    return Rect{top, static_cast<int16_t>(bar.left + 3), static_cast<int16_t>(top + size),
                static_cast<int16_t>(bar.left + 3 + size)};
  }
  int16_t left = fromStart ? static_cast<int16_t>(bar.left + 6 + slot * step)
                           : static_cast<int16_t>(bar.right - 6 - size - slot * step);
  return Rect{static_cast<int16_t>(bar.top + 3), left, static_cast<int16_t>(bar.top + 3 + size),
              static_cast<int16_t>(left + size)};
}

bool HasBox(int16_t box, uint32_t flags) {
  switch (box) {
    case 0: return (flags & kCloseFlag) != 0;
    case 1:
    case 4: return (flags & kZoomFlags) != 0;
    case 2: return (flags & kCollapseFlag) != 0;
    case 3: return (flags & kDocumentFlag) != 0;
    default: return false;
  }
}

Rect BoxRect(int16_t variant, const Rect* p, int16_t box, uint32_t flags) {
  switch (box) {
    case 0: return BoxAt(variant, p, 0, true);
    case 3: return BoxAt(variant, p, (flags & kCloseFlag) ? 1 : 0, true);
    case 1:
    case 4: return BoxAt(variant, p, 0, false);
    case 2: return BoxAt(variant, p, (flags & kZoomFlags) ? 1 : 0, false);
    default: return Rect{0, 0, 0, 0};
  }
}

Rect GrowRect(const Rect* p) {
  return Rect{static_cast<int16_t>(p->bottom - kGrowSize), static_cast<int16_t>(p->right - kGrowSize), p->bottom,
              p->right};
}

void Fore(uint16_t grey) {
  RGBColor c{grey, grey, grey};
  RGBForeColor(&c);
}

}  // namespace

Collection GetThemeCollection() {
  if (gTheme == nullptr) gTheme = NewCollection();
  return gTheme;
}

void GetThemeFrameOutset(int16_t variant, Boolean, Rect* o) {
  if (o == nullptr) return;
  FrameShape s = ShapeOf(variant);
  o->top = static_cast<int16_t>(s.border + (s.side ? 0 : s.bar));
  o->left = static_cast<int16_t>(s.border + (s.side ? s.bar : 0));
  o->bottom = static_cast<int16_t>(s.border + s.shadow);
  o->right = static_cast<int16_t>(s.border + s.shadow);
}

void GetThemedWindowRegion(int16_t variant, const Rect* portRect, Boolean, uint32_t, int16_t code,
                           RgnHandle out) {
  if (portRect == nullptr || out == nullptr) return;
  if (code == kThemeContentRegion) {
    RectRgn(out, portRect);
    return;
  }
  Rect r = Structure(variant, portRect);
  RectRgn(out, &r);
}

void GetThemeWindowFrameRegion(int16_t variant, Boolean grow, const Rect* portRect, RgnHandle out) {
  GetThemedWindowRegion(variant, portRect, true, grow ? kGrowFlag : 0, kThemeStructureRegion, out);
}

Boolean HitTestThemeWindowFrame(int16_t variant, const Rect* p, Boolean, uint32_t flags, Point pt,
                                int16_t* part) {
  if (p == nullptr || part == nullptr) return false;
  Rect outer = Structure(variant, p);
  if (!PtInRect(pt, &outer)) return false;
  if (PtInRect(pt, p)) {
    Rect grow = GrowRect(p);
    *part = (flags & kGrowFlag) && PtInRect(pt, &grow) ? 6 : 33;
    return true;
  }
  static const struct {
    int16_t box, part;
  } kBoxes[] = {{0, 2}, {1, 3}, {2, 7}, {3, 8}};
  for (auto b : kBoxes) {
    if (!HasBox(b.box, flags)) continue;
    Rect r = BoxRect(variant, p, b.box, flags);
    if (PtInRect(pt, &r)) {
      *part = b.part;
      return true;
    }
  }
  Rect bar = TitleBar(variant, p);
  *part = PtInRect(pt, &bar) ? 0 : 1;
  return true;
}

void GetThemeTitleTextRect(int16_t variant, const Rect* p, uint32_t flags, Rect* out) {
  if (p == nullptr || out == nullptr) return;
  Rect bar = TitleBar(variant, p);
  *out = bar;
  if (EmptyRect(&bar)) return;
  // The text runs between the boxes at each end.
  const bool side = ShapeOf(variant).side;
  for (int16_t box = 0; box <= 3; ++box) {
    if (!HasBox(box, flags)) continue;
    Rect b = BoxRect(variant, p, box, flags);
    const bool start = box == 0 || box == 3;
    if (side) {
      if (start && b.bottom + 4 > out->top) out->top = static_cast<int16_t>(b.bottom + 4);
      if (!start && b.top - 4 < out->bottom) out->bottom = static_cast<int16_t>(b.top - 4);
    } else {
      if (start && b.right + 4 > out->left) out->left = static_cast<int16_t>(b.right + 4);
      if (!start && b.left - 4 < out->right) out->right = static_cast<int16_t>(b.left - 4);
    }
  }
  if (side) InsetRect(out, 1, 0);
  else InsetRect(out, 0, 1);
  if (out->right < out->left) out->right = out->left;
  if (out->bottom < out->top) out->bottom = out->top;
}

void DrawThemeWindowFrame(int16_t variant, const Rect* p, Boolean hilite, uint32_t flags,
                          ThemeTitleProc titleProc, IxelWindowRecord*, const char* title) {
  if (p == nullptr) return;
  FrameShape s = ShapeOf(variant);
  Rect outer = Structure(variant, p);
  if (s.border > 0) {
    Fore(hilite ? 0x0000 : 0x8888);
    Rect r = outer;
    r.right = static_cast<int16_t>(r.right - s.shadow);
    r.bottom = static_cast<int16_t>(r.bottom - s.shadow);
    for (int16_t i = 0; i < s.border; ++i) {
      FrameRect(&r);
      InsetRect(&r, 1, 1);
    }
    if (s.shadow > 0) {
      Rect right{static_cast<int16_t>(outer.top + s.shadow), static_cast<int16_t>(outer.right - s.shadow),
                 outer.bottom, outer.right};
      Rect bottom{static_cast<int16_t>(outer.bottom - s.shadow), static_cast<int16_t>(outer.left + s.shadow),
                  outer.bottom, outer.right};
      PaintRect(&right);
      PaintRect(&bottom);
    }
  }
  Rect bar = TitleBar(variant, p);
  if (!EmptyRect(&bar)) {
    Fore(hilite ? 0xCCCC : 0xEEEE);
    PaintRect(&bar);
    for (int16_t box = 0; box <= 3; ++box)
      if (HasBox(box, flags))
        DrawThemedTitleBarBox(variant, p, box == 1 && (flags & 0x0200) ? 4 : box, flags, hilite ? 1 : 0);
    if (titleProc != nullptr && title != nullptr && title[0] != '\0') {
      Rect text;
      GetThemeTitleTextRect(variant, p, flags, &text);
      Fore(hilite ? 0x0000 : 0x7777);
      titleProc(&text, title);
    }
  }
  ForeColor(33);
}

void DrawThemedTitleBarBox(int16_t variant, const Rect* p, int16_t box, uint32_t flags, int16_t state) {
  if (p == nullptr || !HasBox(box, flags)) return;
  Rect r = BoxRect(variant, p, box, flags);
  if (EmptyRect(&r)) return;
  Fore(state == 2 ? 0x6666 : 0xFFFF);
  PaintRect(&r);
  Fore(state == 0 ? 0x9999 : 0x0000);
  FrameRect(&r);
  Rect mark = r;
  InsetRect(&mark, 3, 3);
  if (box == 1 || box == 4) {
    // The zoom box shows its inner square larger once the window is zoomed.
    if (box == 4) InsetRect(&mark, -1, -1);
    if (!EmptyRect(&mark)) FrameRect(&mark);
  } else if (box == 2) {
    mark.top = mark.bottom = static_cast<int16_t>((r.top + r.bottom) / 2);
    mark.bottom = static_cast<int16_t>(mark.top + 1);
    if (!EmptyRect(&mark)) PaintRect(&mark);
  } else if (box == 3 && !EmptyRect(&mark)) {
    PaintRect(&mark);
  }
  ForeColor(33);
}

void DrawThemeGrowBox(Point topLeft, int16_t size, Boolean, Boolean active) {
  Rect r{topLeft.v, topLeft.h, static_cast<int16_t>(topLeft.v + size), static_cast<int16_t>(topLeft.h + size)};
  Fore(0xFFFF);
  PaintRect(&r);
  if (!active) {
    ForeColor(33);
    return;
  }
  Fore(0x0000);
  Rect big{static_cast<int16_t>(r.top + size / 3), static_cast<int16_t>(r.left + size / 3),
           static_cast<int16_t>(r.bottom - 2), static_cast<int16_t>(r.right - 2)};
  Rect small{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 2),
             static_cast<int16_t>(r.top + size / 2 + 1), static_cast<int16_t>(r.left + size / 2 + 1)};
  FrameRect(&big);
  FrameRect(&small);
  ForeColor(33);
}

void DrawThemeGrowArea(Point topLeft, int16_t size, Boolean, Boolean active) {
  Rect r{topLeft.v, topLeft.h, static_cast<int16_t>(topLeft.v + size), static_cast<int16_t>(topLeft.h + size)};
  Fore(active ? 0xAAAA : 0xDDDD);
  for (int16_t d = 4; d < size; d += 4) {
    MoveTo(static_cast<int16_t>(r.right - d), static_cast<int16_t>(r.bottom - 1));
    LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - d));
  }
  ForeColor(33);
}

int16_t HitTestWindowEdges(Point pt, int16_t variant, uint32_t, const Rect* p) {
  if (p == nullptr) return 0;
  constexpr int16_t kEdge = 4;
  Rect outer = Structure(variant, p);
  Rect grown = outer;
  InsetRect(&grown, -kEdge, -kEdge);
  if (!PtInRect(pt, &grown)) return 0;
  int16_t bits = 0;
  if (pt.h < outer.left + kEdge) bits |= 1;
  if (pt.v < outer.top + kEdge) bits |= 2;
  if (pt.h >= outer.right - kEdge) bits |= 4;
  if (pt.v >= outer.bottom - kEdge) bits |= 8;
  return bits;
}

void SetThemeTitleIconID(int16_t id) { gTitleIcon = id; }
int16_t GetThemeTitleIconID() { return gTitleIcon; }

OSErr IxelSetThemeBackground(int16_t brush, int16_t, Boolean) {
  uint16_t grey;
  switch (brush) {
    case 1: grey = 0xDDDD; break;    // dialogs
    case 3: grey = 0xEEEE; break;    // alerts
    case 5: grey = 0xDDDD; break;    // movable modal dialogs
    case 7: grey = 0xE8E8; break;    // floating windows
    case 15: grey = 0xFFFF; break;   // documents
    case 103: grey = 0xFFFF; break;  // menus
    default: return -30560;
  }
  RGBColor c{grey, grey, grey};
  RGBBackColor(&c);
  return noErr;
}
