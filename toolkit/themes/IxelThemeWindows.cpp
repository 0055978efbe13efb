/*
 * Works out where the parts of a window frame lie, draws them and finds which part a point hits.
 * RegionRect is the centre: it turns a region code into a rect from the content rect, the window
 * kind and the attributes, and drawing, region and hit-test calls go through it, so what is drawn
 * and what is clicked agree. Widget positions come from GetTitleBarWidgetRect in left-to-right
 * terms and are mirrored afterwards. A second look, tested with IsThemeMacLook, takes over whole
 * drawing steps. The calls near the end adapt the window manager's arguments to the same helpers.
 */
#include "toolkit/themes/IxelThemeWindows.h"

#include <algorithm>
#include <cstring>

#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/dialogs/IxelStandardAlert.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelMacLook.h"
#include "toolkit/themes/IxelThemeDraw.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeSlices.h"
#include "toolkit/themes/IxelThemeTabs.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/windows/IxelWindowShadow.h"

using namespace themedraw;

namespace {

// Id of the icon plotted in the title bar when no system icon is available; 0 stands for none.
struct TitleIconState {
  int16_t titleIcon = 0;
};
TitleIconState gTitleIconState;
void ResetTitleIconState() { gTitleIconState = TitleIconState{}; }
// Exists for its initialiser, which registers the reset at start-up; the value itself is not read.
[[maybe_unused]] const bool kTitleIconStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetTitleIconState);

// High byte of the icon ids, indexed by widget 0 to 4. Widget 0 in state 1 has icon 0x1C * 256 + 1
// = 0x1C01.
constexpr int32_t kWidgetBase[5] = {0x1C, 0x1D, 0x1F, 0x20, 0x1E};
// Region code of each widget. Widgets 1 and 4 share code 3 because they are two looks of one box
// in one place.
constexpr int16_t kWidgetCode[5] = {2, 3, 7, 8, 3};
// Stock pictures for widgets without a theme cell: row by widget, second column for state 2.
// Widget 4 borrows row 1, and widget 3 does not use the table.
constexpr int16_t kWidgetPicture[3][2] = {{-9000, -9001}, {-9002, -9003}, {-8998, -8999}};

bool Utility(int16_t kind) { return kind == 8 || kind == 9; }

Rect Widths(int16_t kind, uint32_t attributes) {
  Rect w;
  GetThemeFrameOutset(kind, (attributes & kThemeWindowResizable) != 0, &w);
  return w;
}

// The strip a window is dragged by, in the same coordinates as content. With content (100, 100,
// 300, 400) as top, left, bottom, right and outsets of 22 on top and 6 elsewhere, the result is
// (84, 100, 100, 400). Kind 9 has its strip down the left side, and kinds not listed get an empty
// rect.
Rect DragRect(int16_t kind, const Rect& content, uint32_t attributes) {
  const Rect w = Widths(kind, attributes);
  const Rect s = Outset(content, w);
  // The thinnest side of the frame, kept out of the strip as a border.
  const int32_t m = std::min({w.top, w.left, w.bottom, w.right});
  switch (kind) {
    case 0: case 2: case 4: case 5: case 6: case 8: {
      char setting[8] = {0};
      // The theme can extend the strip up to the frame's top edge; in the example above its top
      // becomes 78.
      const bool toTop = ThemeItem(FourCC("tstg"), 0, setting, 1) && setting[0] == 'N';
      return R(toTop ? s.top : s.top + m, s.left + m, s.top + w.top, s.right - m);
    }
    case 9: return R(s.top + m, s.left + m, s.bottom - m, s.left + w.left);
    default: return R(0, 0, 0, 0);
  }
}

// Same strip as the drag rect, but empty for a window without a title.
Rect TitleBar(int16_t kind, const Rect& content, uint32_t attributes) {
  return (attributes & kThemeWindowTitle) ? DragRect(kind, content, attributes) : R(0, 0, 0, 0);
}

int32_t CellOf(int16_t widget, uint32_t attributes) {
  // A collapsed window shows the cells of widget 4 in its collapse box.
  if (widget == 2 && (attributes & kThemeWindowCollapsed)) return 0x1E;
  return kWidgetBase[widget];
}

// Result is not mirrored, so that callers can first combine several widget rects; they mirror the
// final rect themselves.
Rect WidgetRect(int16_t kind, const Rect& content, uint32_t attributes, int16_t widget, int16_t state,
                int16_t* gap = nullptr) {
  Rect bar = TitleBar(kind, content, attributes), out;
  int16_t g = 0, g2 = 0;
  GetTitleBarWidgetRect(kind != 9, Utility(kind), attributes, &bar, widget, state, &out, &g, &g2);
  if (gap) *gap = g;
  return out;
}

// Widgets and the title text change ends of the bar in right-to-left layout.
void MirrorInTitleBar(int16_t kind, const Rect& content, uint32_t attributes, Rect* r) {
  const Rect bar = TitleBar(kind, content, attributes);
  MirrorRectForLayout(r, &bar);
}

// Region code of a point, with the regions' rules; false for none.
bool RegionRect(int16_t kind, const Rect& content, int16_t state, uint32_t attributes, int16_t code, Rect* out) {
  // The rect is worked out afresh on each call. An unknown code returns false and leaves out
  // unwritten.
  const Rect w = Widths(kind, attributes);
  switch (code) {
    case 33: *out = content; return true;
    case 32: case 34: *out = Outset(content, w); return true;
    case 5: *out = DragRect(kind, content, attributes); return true;
    case 0: *out = TitleBar(kind, content, attributes); return true;
    case 1: {
      Rect r = TitleBar(kind, content, attributes);
      if (kind == 9) {
        r.bottom = WidgetRect(kind, content, attributes, 2, state).top;
      } else {
        int16_t gap = 0;
        // The title text runs from the end of widget 3 to the start of widget 2. This holds even
        // when widget 2 is absent, because its rect then has no width but still lies where the
        // remaining widgets begin.
        r.left = static_cast<int16_t>(WidgetRect(kind, content, attributes, 3, state, &gap).right + gap);
        r.right = WidgetRect(kind, content, attributes, 2, state).left;
      }
      *out = r;
      // Both ends were measured left to right, so the finished box is flipped as a whole.
      MirrorInTitleBar(kind, content, attributes, out);
      return true;
    }
    case 2: case 3: case 7: {
      const int16_t widget = code == 2 ? 0 : code == 3 ? 1 : 2;
      if (IsThemeMacLook()) {
        // Where the hand-drawn widget is drawn, for the hit tests.
        Rect o;
        IxelMacGetThemeFrameOutset(kind, &o);
        IxelMacGetThemeWindowRegion(kind, &content, attributes, code, out);
        if (!Empty(*out)) OffsetRect(out, o.left, o.top);
        return true;
      }
      // In state 0 a box has a place only if the theme has a cell for that state; otherwise it is
      // neither drawn nor hit.
      if (state == 0 && !HasThemeItem(FourCC("tico"), kWidgetBase[widget] * 256)) {
        *out = R(0, 0, 0, 0);
        return true;
      }
      *out = WidgetRect(kind, content, attributes, widget, state);
      // Mirrored here, after layout, so drawing and hit tests both see the flipped position.
      MirrorInTitleBar(kind, content, attributes, out);
      return true;
    }
    case 8:
      *out = WidgetRect(kind, content, attributes, 3, state);
      MirrorInTitleBar(kind, content, attributes, out);
      return true;
    case 6: {
      if (!(attributes & kThemeWindowResizable) || (attributes & kThemeWindowCollapsed)) {
        *out = R(0, 0, 0, 0);
        return true;
      }
      // The box sits 15 in from the content's bottom right corner: content ending at 400 and 300
      // puts its origin at 385, 285. Utility windows move it 3 outwards, to 388, 285 + 3 = 288,
      // and kind 9 uses the small size.
      const int32_t extra = Utility(kind) ? 3 : 0;
      const int32_t origin = ((content.right - 15 + extra) << 16) | ((content.bottom - 15 + extra) & 0xFFFF);
      IxelGetThemeStandaloneGrowBoxBounds(origin, 0, kind == 9, out);
      return true;
    }
    default: return false;
  }
}

// The empty test rules out boxes that were not placed, whose rects have no width.
bool Inside(Point p, const Rect& r) { return !Empty(r) && PtInRect(p, &r); }

// The port's content offset into structure terms, frame mode on, for the scope.
struct StructureDrawing {
  // Remembered at construction, so the frame mode is restored on the same port even if another one
  // becomes current meanwhile.
  PortRecord* port = CurrentPort();
  uint8_t mode = 0;
  StructureDrawing() {
    if (port) mode = SetPortFrameMode(port, 1);
  }
  ~StructureDrawing() {
    if (port) SetPortFrameMode(port, mode);
  }
  void Offset(Rect* r) const {
    if (port) OffsetRect(r, port->frameInsets[1], port->frameInsets[0]);
  }
};

void DrawWidget(int16_t kind, const Rect& content, int16_t state, uint32_t attributes, int16_t widget,
                const Rect& at) {
  // This look works from the content rect and does its own placing, so it comes before the test of
  // at. Widgets 3 and 4 draw nothing here.
  if (IsThemeMacLook()) {
    if (widget <= 2) IxelMacDrawThemeTitleBarWidget(kind, &content, state, nullptr, attributes, widget);
    return;
  }
  if (Empty(at)) return;
  SavedState saved;
  ForeColor(33);
  BackColor(30);
  // Goes through CellOf, so a collapsed window picks the other set of cells; state is then added
  // as the low byte.
  const int32_t base = CellOf(widget, attributes) * 256;
  if (auto cell = Icon(base + state)) {
    DrawLayeredCell(cell.get(), base, at);
    return;
  }
  (void)kind;
  (void)content;
  if (widget == 3) {
    // The returned port belongs to this function and is disposed after the copy. The registered
    // icon is tried only when there is none, and is plotted at 32 x 32 from the top left corner of
    // at.
    if (PortRecord* icon = GetSystemIcon(&at, GetCurrentPortScale(), kSystemIconTitle)) {
      CopyBitsAlpha(icon, &icon->portRect, &at, 1);
      DisposePort(icon);
    } else if (gTitleIconState.titleIcon != 0) {
      Rect icon = R(at.top, at.left, at.top + 32, at.left + 32);
      PenMode(0);
      PlotCIconID(&icon, gTitleIconState.titleIcon, 0);
    }
    return;
  }
  const int16_t* pictures = kWidgetPicture[widget == 4 ? 1 : widget];
  Rect r = at;
  // State 4 shrinks the picture by one pixel on each side, and state 2 selects the second picture.
  if (state == 4) InsetRect(&r, 1, 1);
  DrawPicture(GetPicture(pictures[state == 2 ? 1 : 0]), &r);
}

void DrawWidgets(int16_t kind, const Rect& content, int16_t state, uint32_t attributes) {
  // widget picks the artwork and code picks the place, and the two are passed separately because
  // they do not always pair up one to one.
  auto one = [&](int16_t widget, int16_t code) {
    Rect r;
    RegionRect(kind, content, state, attributes, code, &r);
    DrawWidget(kind, content, state, attributes, widget, r);
  };
  if (attributes & kThemeWindowCloseBox) one(0, 2);
  // Widget 4 replaces widget 1 for the alternate zoom, in the same rect, as both use code 3.
  if (attributes & kThemeWindowZoomBox) one((attributes & kThemeWindowAltZoom) ? 4 : 1, 3);
  if (attributes & kThemeWindowCollapseBox) one(2, 7);
  if (attributes & kThemeWindowTitle) one(3, 8);
}

// Draws the title by calling the caller's proc once or more. A theme effect for the state wins;
// state 1 looks up 1002 * 256 + 1 = 256513.
void DrawTitle(int16_t kind, const Rect& content, int16_t state, uint32_t attributes, ThemeWindowTitleProc title,
               void* data) {
  Rect box;
  RegionRect(kind, content, state, attributes, 1, &box);
  IxelApplyThemeFont(Utility(kind) ? 106 : 104, 0);
  BeginThemeTextRendering();
  uint8_t effect[kEffectMax];
  if (ThemeEffect(1002 * 256 + state, effect)) {
    IxelDrawEffectText(effect, 1002, reinterpret_cast<EffectDrawProc>(title), &box, data);
  } else if (state == 1) {
    ForeColor(33);
    // The black copy goes one pixel down and right and must come first, so that the white text
    // covers it.
    Rect shadow = box;
    OffsetRect(&shadow, 1, 1);
    title(&shadow, 24, 1, data);
    ForeColor(30);
    title(&box, 24, 1, data);
  } else {
    ForeRGB24(IsDarkMode() ? 0x808080 : 0xB0B0B0);
    title(&box, 24, 1, data);
  }
  EndThemeTextRendering();
}

// Frame cells are painted first, since widgets and title lie on top of them. content must already
// be in the coordinates the port draws in.
void DrawWindowFrameAt(int16_t kind, const Rect& content, int16_t state, uint32_t attributes,
                       ThemeWindowTitleProc title, void* data) {
  if (IsThemeMacLook()) {
    IxelMacDrawThemeWindowFrame(kind, &content, state, attributes, title, data);
    return;
  }
  SavedState saved;
  DrawWindowFrameCells(content, kind, state, (attributes & kThemeWindowResizable) != 0);
  DrawWidgets(kind, content, state, attributes);
  if ((attributes & kThemeWindowTitle) && title) DrawTitle(kind, content, state, attributes, title, data);
}

// The window manager's title callback behind the engine's.
struct TitleCall {
  ThemeTitleProc proc;
  const char* text;
};
// Drops the depth and colour arguments, which the window manager's proc does not take. data points
// at a TitleCall that must live until drawing ends.
void CallTitle(const Rect* r, int16_t, Boolean, void* data) {
  auto* call = static_cast<TitleCall*>(data);
  call->proc(r, call->text);
}

int16_t StateOf(Boolean hilite) { return hilite ? 1 : 0; }

}  // namespace

// Lays out one widget by walking the boxes from the far end of the bar: 0 outermost, then 1, then
// 2, with widget 3 at the near end. An unplaced widget gets a rect of zero length at its would-be
// position, which the title layout relies on. A widget outside 0 to 4, or a null bar or out,
// leaves the outputs unwritten.
void GetTitleBarWidgetRect(Boolean horizontal, Boolean utility, uint32_t attributes, const Rect* bar,
                           int16_t widget, int16_t state, Rect* out, int16_t* gap, int16_t* gap2) {
  if (!bar || !out || widget < 0 || widget > 4) return;
  // Thickness of the bar: its height when horizontal, its width when it runs down the side.
  const int32_t H = horizontal ? themedraw::H(*bar) : themedraw::W(*bar);
  const int32_t far = horizontal ? bar->right : bar->bottom;
  const int32_t base = CellOf(widget, attributes);
  double f = 1;
  int32_t w, h;  // along and across the bar
  int16_t cw, ch;
  if (IconSize(base * 256 + state, &cw, &ch)) {
    f = utility ? 0.5 : 1;
    // A cell at least as thick as the bar is scaled to one less than the bar: 32 high in a bar of
    // 17 gives f = 16 / 32 = 0.5. Utility bars halve cells in any case, and the smaller factor is
    // used.
    if (horizontal ? ch >= H : cw >= H) f = std::min(f, static_cast<double>(H - 1) / (horizontal ? ch : cw));
    w = static_cast<int32_t>(cw * f);
    h = static_cast<int32_t>(ch * f);
  } else if (widget == 3) {
    w = h = 16;
  } else if (horizontal) {
    // Without a cell the size follows the bar: a normal bar of 18 gives h = 14, w = 16 and f = 1.
    h = H - (utility ? 2 : 4);
    w = h * 16 / 14;
    f = h / 14.0;
  } else {
    h = H - 2;
    w = h * 14 / 16;
    f = h / 14.0;
  }
  // Shrinks widgets 0 to 2 when five of them would pass bar->right. With w = 16 and f = 1 that is
  // 80: a right edge of 70 gives factor 0.75 and w = 12, and one of 50 gives 0.5 and w = 8.
  if (!utility && widget <= 2 && 5 * w * f > bar->right) {
    const double k = 5 * w * f * 0.75 > bar->right ? 0.5 : 0.75;
    f *= k;
    w = static_cast<int32_t>(w * k);
    h = static_cast<int32_t>(h * k);
  }
  const int32_t t = utility ? 1 : 2;
  // Distance taken up by one box plus the margin t. It is measured on the state 0 cell whatever
  // state is asked for, and falls back to this widget's own length.
  auto step = [&](int32_t id) {
    int16_t sw;
    return IconSize(id, &sw, nullptr) ? static_cast<int32_t>(sw * f + t) : t + w;
  };
  // o is the running offset back from the far end. With far = 400, steps of 18 and three boxes
  // present, the boxes start at 381, 363 and 345. If box 2 is absent, at stays 363 with no length,
  // and the title may run up to there.
  int32_t o = -1, at = far - 1;
  bool placed = false, room = true;
  if (widget == 3) {
    at = horizontal ? bar->left + 2 : bar->top + 2;
    placed = !utility && (attributes & kThemeWindowCloseBox);
  } else {
    for (int16_t k = 0; k <= 2; ++k) {
      const bool present = k == 0 ? (attributes & kThemeWindowCloseBox) != 0
                           : k == 1 ? (attributes & kThemeWindowZoomBox) != 0
                                    : (attributes & kThemeWindowCollapseBox) != 0;
      bool here = false;
      if (present) {
        o -= step(kWidgetBase[k] * 256);
        // The close box is placed wherever it falls. The others need a start beyond 3, and once
        // one fails, the later ones are refused too, so no box appears past a missing one.
        here = k == 0 || (far + o > 3 && room);
        if (!here) room = false;
      }
      // Widget 4 stops in slot 1, the place it shares with widget 1.
      if (k == (widget == 4 ? 1 : widget)) {
        at = far + o;
        placed = here;
        break;
      }
    }
  }
  // Title text starts this far after widget 3: in a normal bar with a placed 16 wide icon that is
  // left + 2 + 16 + 2, without the icon left + 4.
  if (gap) *gap = widget == 3 ? 2 : 0;
  if (gap2) *gap2 = 0;
  const int32_t along = placed ? w : 0;
  const int32_t across0 = (horizontal ? bar->top : bar->left) + (H - h) / 2;
  if (horizontal) *out = R(across0, at, across0 + h, at + along);
  else *out = R(at, across0, at + along, across0 + h);
}

// Shares its value with SetThemeTitleIconID, so the later of the two calls wins.
void SetThemeTitleBarIconId(int16_t id) { gTitleIconState.titleIcon = id; }

// Least form: the window's title-extra callback is not called (windows carry none yet);
//   `IxelApplyThemeWindowFrame` hands the geometry straight to `BuildWindowShadow`
//   (`SetPlatformWindowFrame` of the back end is not built) and the window manager does not call it
//   yet.
void IxelApplyThemeWindowFrame(IxelWindowRecord* window, const Rect* content, Boolean) {
  if (!window || !content) return;
  ThemeFrameWidths rec;
  GetThemeFrameWidths(window->frameVariant, &rec);
  Rect frame = R(0, 0, H(*content), W(*content));
  // The sign of dx picks the side that gives way. For content 200 wide, 4 leaves 0-196 and -4
  // leaves 4-200; dy does the same for the height.
  if (rec.dx > 0) frame.right = static_cast<int16_t>(frame.right - rec.dx);
  else frame.left = static_cast<int16_t>(frame.left - rec.dx);
  if (rec.dy > 0) frame.bottom = static_cast<int16_t>(frame.bottom - rec.dy);
  else frame.top = static_cast<int16_t>(frame.top - rec.dy);
  const int16_t settings[9] = {rec.widths.top, rec.widths.left, rec.widths.bottom, rec.widths.right,
                               rec.platform[0], rec.platform[1], rec.platform[2], rec.platform[3], 0};
  BuildWindowShadow(window, &frame, settings);
}
void SetThemeTitleIconID(int16_t id) { gTitleIconState.titleIcon = id; }
int16_t GetThemeTitleIconID() { return gTitleIconState.titleIcon; }

// Least form: the window's title-extra callback is not called (windows carry none yet);
//   `IxelApplyThemeWindowFrame` hands the geometry straight to `BuildWindowShadow`
//   (`SetPlatformWindowFrame` of the back end is not built) and the window manager does not call it
//   yet.
void IxelGetThemeWindowRegion(int16_t kind, const Rect* content, int16_t state, const void*, uint32_t attributes,
                              int16_t code, RgnHandle region) {
  if (!content || !region) return;
  Rect r;
  // For an unknown code the region keeps what it held; it is not emptied.
  if (RegionRect(kind, *content, state, attributes, code, &r)) RectRgn(region, &r);
}

// Bit set of the edges under the point: 1 left, 2 top, 4 right, 8 bottom. Corners combine two, so
// top left is 3 and bottom right 12. 0 means no edge, or a window that cannot be resized now.
int16_t HitTestWindowEdges(Point pt, int16_t kind, uint32_t attributes, const Rect* content) {
  if (!content || !(attributes & kThemeWindowResizable) || (attributes & kThemeWindowCollapsed)) return 0;
  const Rect w = Widths(kind, attributes);
  const Rect s = Outset(*content, w);
  int32_t across = std::min(w.left, w.right), down = std::min(w.top, w.bottom);
  // Thin frames still get a grip of 3 pixels, or 1 when the content's right or bottom coordinate
  // is under 30.
  across = std::max<int32_t>(across, content->right >= 30 ? 3 : 1);
  down = std::max<int32_t>(down, content->bottom >= 30 ? 3 : 1);
  int16_t bits = 0;
  if (Inside(pt, R(s.top, s.left, s.bottom, s.left + across))) bits |= 1;
  if (Inside(pt, R(s.top, s.left, s.top + down, s.right))) bits |= 2;
  if (Inside(pt, R(s.top, s.right - across, s.bottom, s.right))) bits |= 4;
  if (Inside(pt, R(s.bottom - down, s.left, s.bottom, s.right))) bits |= 8;
  return bits;
}

// Tries the codes in order and reports the first that contains the point. Test the return value,
// not the code: 0 is both the value for no hit and the code of the title bar.
Boolean IxelGetThemeWindowRegionHit(int16_t kind, const Rect* content, int16_t state, const void*,
                                    uint32_t attributes, Point where, int16_t* code) {
  if (code) *code = 0;
  if (!content) return false;
  // Order matters because the rects overlap. Widgets come before the title text, that before the
  // whole bar, and the grow box before the content it lies in. Code 5 can win only for a window
  // without a title, since otherwise code 0 covers the same strip.
  static const int16_t kOrder[] = {2, 3, 7, 8, 6, 1, 0, 5, 33, 32};
  for (int16_t c : kOrder) {
    if (c == 2 && !(attributes & kThemeWindowCloseBox)) continue;
    if (c == 3 && !(attributes & kThemeWindowZoomBox)) continue;
    if (c == 7 && !(attributes & kThemeWindowCollapseBox)) continue;
    Rect r;
    RegionRect(kind, *content, state, attributes, c, &r);
    bool hit = Inside(where, r);
    if (c == 6) {
      if (attributes & kThemeWindowCollapsed) continue;
      // Frame edges count as the grow region. As this comes before the title codes, the top edge
      // resizes instead of dragging.
      hit = hit || HitTestWindowEdges(where, kind, attributes, content) != 0;
    }
    if (hit) {
      if (code) *code = c;
      return true;
    }
  }
  return false;
}

// Least form: the window's title-extra callback is not called (windows carry none yet);
//   `IxelApplyThemeWindowFrame` hands the geometry straight to `BuildWindowShadow`
//   (`SetPlatformWindowFrame` of the back end is not built) and the window manager does not call it
//   yet.
void IxelDrawThemeWindowFrame(int16_t kind, const Rect* content, int16_t state, const void*, uint32_t attributes,
                              ThemeWindowTitleProc title, IxelWindowRecord*, void* titleData) {
  // Unlike DrawThemeWindowFrame, switches the port to frame mode and shifts a copy of content by
  // the port's insets before drawing.
  if (!content) return;
  StructureDrawing structure;
  Rect c = *content;
  structure.Offset(&c);
  DrawWindowFrameAt(kind, c, state, attributes, title, titleData);
}

// Least form: the window's title-extra callback is not called (windows carry none yet);
//   `IxelApplyThemeWindowFrame` hands the geometry straight to `BuildWindowShadow`
//   (`SetPlatformWindowFrame` of the back end is not built) and the window manager does not call it
//   yet.
void IxelDrawThemeTitleBarWidget(int16_t kind, const Rect* content, int16_t state, const void*, uint32_t attributes,
                                 int16_t widget) {
  if (!content || widget < 0 || widget > 4) return;
  StructureDrawing structure;
  Rect c = *content;
  structure.Offset(&c);
  Rect r;
  // The rect must be computed from the shifted copy, so that it matches the frame mode set above.
  RegionRect(kind, c, state, attributes, kWidgetCode[widget], &r);
  DrawWidget(kind, c, state, attributes, widget, r);
}

// ---- The window manager's calls ----------------------------------------------------

void GetThemedWindowRegion(int16_t variant, const Rect* portRect, Boolean hilite, uint32_t flags, int16_t code,
                           RgnHandle out) {
  IxelGetThemeWindowRegion(variant, portRect, StateOf(hilite), nullptr, flags, code, out);
}

void GetThemeWindowFrameRegion(int16_t variant, Boolean grow, const Rect* portRect, RgnHandle out) {
  if (portRect && out) GetThemeWindowStructureRgn(variant, grow, portRect, out);
}

Boolean HitTestThemeWindowFrame(int16_t variant, const Rect* p, Boolean active, uint32_t flags, Point pt,
                                int16_t* part) {
  return IxelGetThemeWindowRegionHit(variant, p, StateOf(active), nullptr, flags, pt, part);
}

// Measured for state 1 whatever the window's state. When the widgets leave no room the ends can
// cross, and the box is then closed up: left 50 and right 40 becomes 50-50.
void GetThemeTitleTextRect(int16_t variant, const Rect* p, uint32_t flags, Rect* out) {
  if (!p || !out) return;
  RegionRect(variant, *p, 1, flags, 1, out);
  if (out->right < out->left) out->right = out->left;
  if (out->bottom < out->top) out->bottom = out->top;
}

void DrawThemeWindowFrame(int16_t variant, const Rect* p, Boolean hilite, uint32_t flags, ThemeTitleProc titleProc,
                          IxelWindowRecord*, const char* title) {
  if (!p) return;
  TitleCall call{titleProc, title};
  // An empty title passes no callback at all, so the title step is skipped. call lives on this
  // stack frame, which is enough because drawing finishes before the return.
  const bool withTitle = titleProc && title && title[0];
  DrawWindowFrameAt(variant, *p, StateOf(hilite), flags, withTitle ? CallTitle : nullptr, &call);
}

void DrawThemedTitleBarBox(int16_t variant, const Rect* p, int16_t box, uint32_t flags, int16_t state) {
  if (!p || box < 0 || box > 4) return;
  Rect r;
  RegionRect(variant, *p, state, flags, kWidgetCode[box], &r);
  DrawWidget(variant, *p, state, flags, box, r);
}

// An inactive window passes state 0, for which the standalone call draws the corner without a grow
// box.
void DrawThemeGrowBox(Point topLeft, int16_t, Boolean small, Boolean active) {
  if (IsThemeMacLook()) {
    // The cast to uint16_t keeps a negative v from spreading its sign bits over h: h = 100, v =
    // -10 packs to 0x0064FFF6.
    IxelMacDrawThemeGrowBox((static_cast<int32_t>(topLeft.h) << 16) | static_cast<uint16_t>(topLeft.v), 0, small,
                            active ? 1 : 0);
    return;
  }
  IxelDrawThemeStandaloneGrowBox((static_cast<int32_t>(topLeft.h) << 16) | static_cast<uint16_t>(topLeft.v), 0,
                                 small, active ? 1 : 0);
}

// Ignores the active flag, so the corner looks the same for front and back windows.
void DrawThemeGrowArea(Point topLeft, int16_t, Boolean small, Boolean) {
  if (IsThemeMacLook()) {
    IxelMacDrawThemeNoGrowBox((static_cast<int32_t>(topLeft.h) << 16) | static_cast<uint16_t>(topLeft.v), 0, small);
    return;
  }
  IxelDrawThemeStandaloneNoGrowBox((static_cast<int32_t>(topLeft.h) << 16) | static_cast<uint16_t>(topLeft.v), 0,
                                   small);
}
