/*
 * Lays out scroll bars and sliders and uses that layout to draw them, hit-test them and turn mouse
 * movement into values. GetTrackRects is the core: drawing, hit tests, thumb region, drag limits
 * and travel start from its rectangles, so a change there moves what is seen and what is clicked
 * together. The arrow calls take the outer rectangle of a whole bar, and ArrowTrack converts it
 * into the arrowless form that GetTrackRects expects. During a drag, the mouse offset first
 * becomes a thumb position and that position then becomes a value. The plain-named calls at the
 * end wrap the Ixel ones, some adding a log line, a check for the Mac look or an adapter for a
 * simpler callback.
 */
#include "toolkit/themes/IxelThemeControls.h"

#include <algorithm>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelMacLook.h"
#include "toolkit/themes/IxelThemeDraw.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeSlices.h"
#include "toolkit/themes/IxelThemeTabs.h"
#include "toolkit/windows/IxelWindowDef.h"

using namespace themedraw;

namespace {

bool Horizontal(const ThemeTrackDrawInfo* t) { return (t->attributes & kThemeTrackHorizontal) != 0; }
bool Reversed(const ThemeTrackDrawInfo* t) { return (t->attributes & kThemeTrackRightToLeft) != 0; }
bool ScrollBar(const ThemeTrackDrawInfo* t) { return t->kind == 0 || t->kind == 1; }
bool Slider(const ThemeTrackDrawInfo* t) { return t->kind == 2 || t->kind == 6; }

// Arrows are squares on the bar's shorter side, so a bar of 200 by 16 gets arrows of 16. With the
// Mac look the size is 0, which leaves arrow rectangles without area that cannot be hit.
int32_t ArrowSize(const Rect& r) { return IsThemeMacLook() ? 0 : std::min(W(r), H(r)); }

bool Proportional() {
  int16_t style = 0;
  GetThemeScrollBarArrowStyle(&style);
  return style == 1;
}

// Travel of the thumb for a value: (value - min) * room / (max - min), 0 for an empty range.
int64_t Travel(const ThemeTrackDrawInfo* t, int64_t room) {
  // Widened before subtracting, because max - min of two 32-bit values can overflow 32 bits.
  const int64_t range = static_cast<int64_t>(t->max) - t->min;
  if (range <= 0) return 0;
  // The product is formed in double so that large ranges do not overflow, then truncated toward
  // zero. With min 0, max 100, value 25 and room 112 the travel is 28. The value is not clamped
  // here: one outside min..max gives a travel outside the room.
  return static_cast<int64_t>(static_cast<double>(static_cast<int64_t>(t->value) - t->min) * room / range);
}

struct TrackRects {
  Rect bounds{}, thumb{}, before{}, after{}, first{}, second{};
};

TrackRects Rects(const ThemeTrackDrawInfo* t) {
  TrackRects r;
  GetTrackRects(t, &r.bounds, &r.thumb, &r.before, &r.after, &r.first, &r.second);
  return r;
}

// Loads the two ends and the middle of a stretched part, whose ids lie one step apart: first
// 0x0C01 with step 0x100 gives 0x0C01, 0x0D01 and 0x0E01.
void ThreeCells(int32_t first, int32_t step, std::unique_ptr<ThemeIconCell> out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = Icon(first + i * step);
}

// A part is drawn from cells only when its three pieces loaded; otherwise callers take their flat
// fallback and never draw a partial set.
bool AllThree(const std::unique_ptr<ThemeIconCell> c[3]) { return c[0] && c[1] && c[2]; }

void DrawThree(const std::unique_ptr<ThemeIconCell> c[3], const Rect& r, bool horizontal) {
  if (horizontal) DrawThemeCellRow(c[0].get(), c[1].get(), c[2].get(), &r, nullptr, 1, 0);
  else DrawThemeCellColumn(c[0].get(), c[1].get(), c[2].get(), &r, nullptr, 1, 0);
}

// Sets up the port for the fallbacks: EraseRect fills with the background colour, while FrameRect
// and PaintRect use the pen mode and foreground, so this must run before them.
void FlatColours() {
  PenMode(8);
  ForeColor(33);
  BackRGB24(IsDarkMode() ? 0xE0E0E0 : 0xECE9D8);
}

// The span from the before-rect's start to the after-rect's end.
Rect Span(const TrackRects& r, bool horizontal) {
  // The extent across the bar comes from the before-rect, which works because the before- and
  // after-rects share it in each layout of GetTrackRects.
  return horizontal ? R(r.before.top, r.before.left, r.before.bottom, r.after.right)
                    : R(r.before.top, r.before.left, r.after.bottom, r.before.right);
}

// Paints the track first and the thumb over it, then the grip over the thumb. The low digit of a
// cell id selects the state, and the higher part selects the piece and orientation.
void DrawScrollBar(const ThemeTrackDrawInfo* t, const TrackRects& r) {
  const bool horizontal = Horizontal(t);
  const int32_t a = t->enableState == 0 ? 1 : 0;
  std::unique_ptr<ThemeIconCell> track[3];
  ThreeCells((horizontal ? 0x0C00 : 0x0F00) + a, 0x100, track);
  if (!AllThree(track)) {
    FlatColours();
    EraseRect(&r.before);
    EraseRect(&r.after);
    Rect all;
    // The frame encloses both page areas and the thumb, so it surrounds the whole track wherever
    // the thumb stands.
    UnionRect(&r.before, &r.after, &all);
    UnionRect(&all, &r.thumb, &all);
    FrameRect(&all);
  } else {
    DrawThree(track, Span(r, horizontal), horizontal);
  }
  // State 2 shows a bare track. A vertical bar also stops here in the other inactive states, as
  // its thumb then has no height; a horizontal one goes on and draws the inactive thumb.
  if (Empty(r.thumb) || t->enableState == 2) return;
  // Thumb state: 0 inactive, 4 when bits 8 and 0x80 are both set, otherwise 1. Bit 8 alone
  // therefore keeps the normal cell.
  const int32_t v = t->enableState != 0 ? 0 : ((t->pressState & 8) && (t->pressState & 0x80)) ? 4 : 1;
  std::unique_ptr<ThemeIconCell> thumb[3];
  ThreeCells((horizontal ? 0x0400 : 0x0800) + v, 0x100, thumb);
  if (!AllThree(thumb)) {
    FallbackPicture(horizontal ? -9006 : -9005, &r.thumb);
    return;
  }
  DrawThree(thumb, r.thumb, horizontal);
  // The grip is optional; without its cell the thumb simply stays plain.
  if (auto grip = Icon((horizontal ? 0x0700 : 0x0B00) + v)) {
    const int32_t ch = (r.thumb.left + r.thumb.right) / 2, cv = (r.thumb.top + r.thumb.bottom) / 2;
    // The far edges add the full size to the near ones instead of half of it again, which keeps
    // odd sizes exact: a width of 7 centred on 65 runs from 62 to 69, not 68.
    Rect g = R(cv - grip->height / 2, ch - grip->width / 2, cv - grip->height / 2 + grip->height,
               ch - grip->width / 2 + grip->width);
    Rect in;
    // Drawn into the part shared with the thumb, so a short thumb never has a grip sticking out of
    // it.
    if (SectRect(&g, &r.thumb, &in)) DrawThemeCell(grip.get(), &in, 0);
  }
}

// Draws the groove, then the thumb. The groove uses the same cells in each enable state; only the
// horizontal thumb changes with state.
void DrawSlider(const ThemeTrackDrawInfo* t, const TrackRects& r) {
  const bool horizontal = Horizontal(t);
  FlatColours();
  std::unique_ptr<ThemeIconCell> track[3];
  ThreeCells(horizontal ? 0x1301 : 0x1701, 0x100, track);
  if (!AllThree(track)) {
    if (horizontal) {
      const int32_t c = (r.bounds.top + r.bounds.bottom) / 2;
      // Flat groove four pixels thick around the middle: bounds from 10 to 30 give a centre of 20
      // and a groove from 18 to 22.
      Rect groove = R(c - 2, r.bounds.left, c + 2, r.bounds.right);
      PaintRect(&groove);
    } else {
      const int32_t c = (r.bounds.left + r.bounds.right) / 2;
      Rect groove = R(r.bounds.top, c - 2, r.bounds.bottom, c + 2);
      PaintRect(&groove);
    }
  } else {
    DrawThree(track, Span(r, horizontal), horizontal);
  }
  // A vertical slider has this one thumb cell for every state; a horizontal one picks inactive,
  // normal or under-the-mouse below.
  int32_t id = 0x1601;
  if (horizontal)
    id = t->enableState != 0 ? 0x1200 : ((t->pressState & 8) && (t->pressState & 0x80)) ? 0x1204 : 0x1201;
  if (auto thumb = Icon(id)) DrawThemeCell(thumb.get(), &r.thumb, 0);
  else FallbackPicture(horizontal ? -9006 : -9005, &r.thumb);
}

// Scroll-bar arrows of a bar with its arrows inside r.
ThemeTrackDrawInfo ArrowTrack(const Rect* r, uint8_t enableState, uint8_t pressState, Boolean horizontal) {
  // Zeroing makes this kind 0, a scroll bar, with an empty range. The thumb is then meaningless,
  // and callers use just the arrows and the track limits.
  ThemeTrackDrawInfo t{};
  const int32_t a = ArrowSize(*r);
  // Takes the arrows off both ends, since track bounds exclude them and GetTrackRects adds them
  // back. A horizontal bar from 0 to 200, 16 high, becomes 16 to 184, and its arrows come out as 0
  // to 16 and 184 to 200.
  t.bounds = horizontal ? R(r->top, r->left + a, r->bottom, r->right - a) : R(r->top + a, r->left, r->bottom - a, r->right);
  t.attributes = horizontal ? kThemeTrackHorizontal : 0;
  t.enableState = enableState;
  t.pressState = pressState;
  return t;
}

// Carries a rectangle-only erase procedure through the user pointer of the longer callback type.
// It lives on the stack of DrawThemeTrack, so the pointer must not be kept after that call.
struct EraseCall {
  ThemeEraseProc proc;
};
// Depth and colour flag are dropped because the wrapped procedure has no use for them. The
// procedure is called unchecked; DrawThemeTrack passes this adapter only when there is one.
void CallErase(const Rect* r, void* user, int16_t, Boolean) { static_cast<EraseCall*>(user)->proc(r); }

// The same kind of adapter for tab labels, keeping the caller's own user pointer beside the
// procedure. It is valid only until DrawThemeTab returns.
struct TabCall {
  ThemeTabLabelProc proc;
  void* user;
};
void CallTab(const Rect* r, int16_t style, int16_t, int16_t, Boolean, void* user) {
  auto* call = static_cast<TabCall*>(user);
  call->proc(r, style, call->user);
}

}  // namespace

void GetTrackRects(const ThemeTrackDrawInfo* t, Rect* bounds, Rect* thumb, Rect* before, Rect* after,
                   Rect* firstArrow, Rect* secondArrow) {
  // Cleared before the null test, so a null info or an unknown kind leaves empty rectangles rather
  // than old contents. For the same reason no output may be the info's own bounds, which are read
  // after this.
  for (Rect* r : {bounds, thumb, before, after, firstArrow, secondArrow})
    if (r) *r = R(0, 0, 0, 0);
  if (!t) return;
  const Rect& b = t->bounds;
  const bool horizontal = Horizontal(t), reversed = Reversed(t);
  Rect ob{}, th{}, be{}, af{}, fa{}, sa{};
  if (ScrollBar(t)) {
    const int32_t a = ArrowSize(b);
    const int64_t length = horizontal ? W(b) : H(b);
    // The thumb starts as a square as long as the bar is thick; this is also the least length of a
    // proportional one.
    int64_t l = horizontal ? H(b) : W(b);
    if (Proportional() && t->max > t->min) {
      const int64_t den = static_cast<int64_t>(t->max) - t->min + t->viewSize;
      // The thumb's share is viewSize over range plus viewSize. With length 168, thickness 16,
      // range 0 to 100 and viewSize 50 it is 168 * 50 / 150 = 56; a result below 16 would stay at
      // 16.
      if (den > 0) l = std::max(l, length * t->viewSize / den);
    }
    const int64_t B = Travel(t, length - l);
    if (horizontal) {
      ob = R(b.top, b.left - a, b.bottom, b.right + a);
      fa = R(b.top, b.left - a, b.bottom, b.left);
      sa = R(b.top, b.right, b.bottom, b.right + a);
      int64_t left = b.left;
      // Mirroring applies to an active bar only. With bounds 16 to 184, thumb 56 and travel 28,
      // the thumb starts at 44, or at 100 when reversed. An empty range leaves it at the left end.
      if (t->max > t->min) left = t->enableState == 0 && reversed ? b.right - l - B : b.left + B;
      th = R(b.top, left, b.bottom, left + l);
      be = R(b.top, b.left, b.bottom, th.left);
      // Starts at the thumb's left edge and so runs beneath the thumb, unlike the vertical case.
      // Hit tests must therefore ask for the thumb before this rectangle.
      af = R(b.top, th.left, b.bottom, b.right);
    } else {
      ob = R(b.top - a, b.left, b.bottom + a, b.right);
      fa = R(b.top - a, b.left, b.top, b.right);
      sa = R(b.bottom, b.left, b.bottom + a, b.right);
      if (t->max <= t->min || t->enableState != 0) {
        // A thumb of no height at the top: the before-rect becomes empty and the after-rect covers
        // the whole track.
        th = R(b.top, b.left, b.top, b.right);
      } else {
        const int64_t top = reversed ? b.bottom - l - B : b.top + B;
        th = R(top, b.left, top + l, b.right);
      }
      be = R(b.top, b.left, th.top, b.right);
      af = R(th.bottom, b.left, b.bottom, b.right);
    }
  } else if (Slider(t)) {
    int16_t w = 16, h = 16;
    const bool cell = IconSize(horizontal ? 0x1201 : 0x1601, &w, &h);
    if (horizontal) {
      int32_t offset = -h / 2;
      // Kind 6 has a horizontal thumb 12 high whatever the cell's height; the width still comes
      // from the cell.
      if (t->kind == 6) h = 12, offset = -6;
      ob = b;
      // Keeps just the bottom h rows of the given bounds. With bottom 40 and h 16 the track is 24
      // to 40, and the thumb, centred in it, fills the same rows.
      ob.top = static_cast<int16_t>(b.bottom - h);
      // Sliders have no arrows, so these are rectangles of no width at the two ends.
      fa = R(b.top, b.left, b.bottom, b.left);
      sa = R(b.top, b.right, b.bottom, b.right);
      const int64_t B = Travel(t, W(b) - w);
      const int64_t left = reversed ? b.right - B - w : b.left + B;
      const int32_t top = (ob.top + ob.bottom) / 2 + offset;
      th = R(top, left, top + h, left + w);
      // The page areas take the thumb's height, not that of the bounds, so the flat parts line up
      // with the thumb.
      be = R(th.top, b.left, th.bottom, th.left);
      af = R(th.top, th.right, th.bottom, b.right);
    } else {
      const int32_t offset = cell ? -w / 2 : -8;
      ob = b;
      fa = R(b.top, b.left, b.top, b.right);
      sa = R(b.bottom, b.left, b.bottom, b.right);
      const int64_t B = Travel(t, H(b) - h);
      const int64_t top = reversed ? b.bottom - B - h : b.top + B;
      const int32_t left = (b.left + b.right) / 2 + offset;
      th = R(top, left, top + h, left + w);
      // As in the horizontal case, the page areas follow the thumb's extent, here its width, while
      // the overall bounds stay as given.
      be = R(b.top, th.left, th.top, th.right);
      af = R(th.bottom, th.left, b.bottom, th.right);
    }
  } else {
    IxelErreur("GetTrackRects : type non implemente");
    return;
  }
  if (bounds) *bounds = ob;
  if (thumb) *thumb = th;
  if (before) *before = be;
  if (after) *after = af;
  if (firstArrow) *firstArrow = fa;
  if (secondArrow) *secondArrow = sa;
}

void IxelDrawThemeTrack(const ThemeTrackDrawInfo* t, const void*, ThemeTrackEraseProc erase, void* user) {
  if (!t) return;
  SavedState saved(false);
  // The callback erases before anything is painted, and the drawing state is normalised after it,
  // so that its changes come before that step. It always receives depth 24 and colour 1, not
  // values read from a device.
  if (erase) erase(&t->bounds, user, 24, 1);
  IxelNormalizeThemeDrawingState();
  if (ScrollBar(t)) DrawScrollBar(t, Rects(t));
  else if (Slider(t)) DrawSlider(t, Rects(t));
  else IxelErreur("IxelDrawThemeTrack: seuls les scroll bars sont implementes");
}

Boolean IxelHitTestThemeTrack(const ThemeTrackDrawInfo* t, Point where, int16_t* part) {
  if (part) *part = 0;
  if (!t) return false;
  const TrackRects r = Rects(t);
  // For scroll bars these bounds include the arrows. A point on an arrow passes this test but
  // matches nothing below and yields part 0; arrows have their own hit test.
  if (Empty(r.bounds) || !PtInRect(where, &r.bounds)) return false;
  int16_t hit = 0;
  // The thumb comes first because the horizontal after-rect overlaps it. For kind 2 a point
  // anywhere inside the bounds counts as the thumb, so that kind has no page parts.
  if ((!Empty(r.thumb) && PtInRect(where, &r.thumb)) || t->kind == 2) hit = kThemePartThumb;
  else if (!Empty(r.before) && PtInRect(where, &r.before)) hit = Reversed(t) ? kThemePartPageMax : kThemePartPageMin;
  else if (!Empty(r.after) && PtInRect(where, &r.after)) hit = Reversed(t) ? kThemePartPageMin : kThemePartPageMax;
  if (part) *part = hit;
  return hit != 0;
}

// Adjusts only the thickness of the bounds to the cell size; the length stays as given. Scroll
// bars keep their bottom or right edge, sliders are centred.
void IxelGetThemeTrackBounds(const ThemeTrackDrawInfo* t, Rect* out) {
  if (!t || !out) return;
  Rect r = t->bounds;
  const bool horizontal = Horizontal(t);
  int16_t w = 16, h = 16;
  if (ScrollBar(t)) {
    if (horizontal) {
      IconSize(0x0501, nullptr, &h);
      r.top = static_cast<int16_t>(r.bottom - h);
      // Kind 1 is 4 pixels thinner, taken from the outer edge: with bottom 100 and h 16 the rows
      // are 84 to 100, or 84 to 96 for kind 1.
      if (t->kind == 1) r.bottom = static_cast<int16_t>(r.bottom - 4);
    } else {
      IconSize(0x0901, &w, nullptr);
      r.left = static_cast<int16_t>(r.right - w);
      if (t->kind == 1) r.right = static_cast<int16_t>(r.right - 4);
    }
  } else if (Slider(t)) {
    IconSize(horizontal ? 0x1201 : 0x1601, &w, &h);
    if (horizontal) {
      r.top = static_cast<int16_t>((r.top + r.bottom) / 2 - h / 2);
      // Builds on the top just computed, so the order matters. Bounds from 0 to 40 with h 16 give
      // 12 to 28, or 12 to 24 for kind 6.
      r.bottom = static_cast<int16_t>(r.top + h - (t->kind == 6 ? 4 : 0));
    } else {
      r.left = static_cast<int16_t>((r.left + r.right) / 2 - w / 2);
      r.right = static_cast<int16_t>(r.left + w - (t->kind == 6 ? 4 : 0));
    }
  }
  *out = r;
}

void IxelGetThemeTrackThumbRgn(const ThemeTrackDrawInfo* t, RgnHandle region) {
  if (!t || !region) return;
  const TrackRects r = Rects(t);
  RectRgn(region, &r.thumb);
}

void IxelGetThemeTrackDragRect(const ThemeTrackDrawInfo* t, Rect* out) {
  if (!t || !out) return;
  const TrackRects r = Rects(t);
  *out = r.bounds;
  // Trims the overall bounds to where the page areas begin and end, which removes a scroll bar's
  // arrows along its length. The extent across is left alone.
  if (Horizontal(t)) {
    out->left = std::max(out->left, r.before.left);
    out->right = std::min(out->right, r.after.right);
  } else {
    out->top = std::max(out->top, r.before.top);
    out->bottom = std::min(out->bottom, r.after.bottom);
  }
}

namespace {
// Free pixels for the thumb, measured on the arrowless bounds: length 168 less a thumb of 56 gives
// 112. Both conversions below rely on this same figure.
int64_t TravelOf(const ThemeTrackDrawInfo* t) {
  const TrackRects r = Rects(t);
  return Horizontal(t) ? static_cast<int64_t>(W(t->bounds)) - W(r.thumb) : static_cast<int64_t>(H(t->bounds)) - H(r.thumb);
}
}  // namespace

void IxelGetThemeTrackThumbPositionFromOffset(const ThemeTrackDrawInfo* t, int32_t offset, int32_t* position) {
  if (!t || !position) return;
  const int64_t b = TravelOf(t);
  const int64_t g = static_cast<int64_t>(t->max) - t->min + 1;
  // Distance from the end where the thumb rests at its start value, so a reversed track counts
  // down from max.
  const int64_t done = Reversed(t) ? static_cast<int64_t>(t->max) - t->value : static_cast<int64_t>(t->value) - t->min;
  // Each half is cast to 16 bits to keep its sign, as movement to the left or upward is negative.
  const int32_t d = Horizontal(t) ? static_cast<int16_t>(offset >> 16) : static_cast<int16_t>(offset & 0xFFFF);
  double p = d;
  // Adds the current position, done * b / g, plus a half for rounding. With b 112, range 0 to 100
  // and value 25 this is 5701 / 202, about 28.2; an offset of 10 gives position 38.
  if (g > 0) p += static_cast<double>(done * 2 * b + g) / static_cast<double>(2 * g);
  int64_t at = static_cast<int64_t>(p);
  if (at > b - 1) at = b - 1;
  // The lower limit must be applied last: with no travel the upper limit is -1, and this brings it
  // back to 0.
  if (at < 0) at = 0;
  *position = static_cast<int32_t>(at);
}

void IxelGetThemeTrackLiveValue(const ThemeTrackDrawInfo* t, int32_t position, int32_t* value) {
  if (!t || !value) return;
  const int64_t b = TravelOf(t);
  const bool reversed = Reversed(t);
  // With less than two positions there is nothing to choose from, and b - 1 below could be a zero
  // divisor.
  if (b < 2) {
    *value = reversed ? t->max : t->min;
    return;
  }
  // Spreads positions 0 to b - 1 over the values. With b 112 and range 0 to 100, position 38 gives
  // 3894 / 111 = 35, while the last position, 111, gives 101 and needs the clamp below.
  const int64_t q = (static_cast<int64_t>(position) * (static_cast<int64_t>(t->max) - t->min + 1) + b / 2) / (b - 1);
  int64_t v = reversed ? t->max - q : t->min + q;
  // The limits are ordered first because std::clamp requires low not above high, and nothing here
  // ensures that max is at least min.
  v = std::clamp<int64_t>(v, std::min(t->min, t->max), std::max(t->min, t->max));
  *value = static_cast<int32_t>(v);
}

void IxelDrawThemeScrollBarArrows(const Rect* r, uint8_t enableState, uint8_t pressState, Boolean horizontal,
                                  Rect* track) {
  if (!r) return;
  bool hoverFirst = false, hoverSecond = false;
  // With 0x80 the arrow bits mean under the mouse, not pressed. They move into the hover flags and
  // are then cleared, so 0x81 draws the first arrow with state 4, whereas 1 alone draws it with
  // state 2.
  if (pressState & 0x80) {
    if (pressState & 1) hoverFirst = true;
    else if (pressState & 0x40) hoverSecond = true;
    pressState = 0;
  }
  const ThemeTrackDrawInfo t = ArrowTrack(r, enableState, pressState, horizontal);
  const TrackRects rects = Rects(&t);
  const bool active = enableState == 0;
  const int32_t s1 = !active ? 0 : (pressState & 1) ? 2 : hoverFirst ? 4 : 1;
  const int32_t s2 = !active ? 0 : (pressState & 0x40) ? 2 : hoverSecond ? 4 : 1;
  // Holds a reference into rects, which must outlive this table.
  struct Arrow {
    const Rect& at;
    int32_t cell;
    int16_t picture, pressedPicture;
    bool pressed;
  } arrows[2] = {
      {rects.first, (horizontal ? 0x0200 : 0x0000) + s1, static_cast<int16_t>(horizontal ? -9011 : -9007),
       static_cast<int16_t>(horizontal ? -9012 : -9008), (pressState & 1) != 0},
      {rects.second, (horizontal ? 0x0300 : 0x0100) + s2, static_cast<int16_t>(horizontal ? -9013 : -9009),
       static_cast<int16_t>(horizontal ? -9014 : -9010), (pressState & 0x40) != 0},
  };
  for (const Arrow& a : arrows) {
    if (auto cell = Icon(a.cell)) DrawThemeCell(cell.get(), &a.at, 0);
    else FallbackPicture(a.pressed ? a.pressedPicture : a.picture, &a.at);
  }
  if (track) IxelGetThemeScrollBarTrackRect(r, enableState, pressState, horizontal, track);
}

void IxelGetThemeScrollBarTrackRect(const Rect* r, uint8_t enableState, uint8_t pressState, Boolean horizontal,
                                    Rect* track) {
  if (!r || !track) return;
  const ThemeTrackDrawInfo t = ArrowTrack(r, enableState, pressState, horizontal);
  IxelGetThemeTrackDragRect(&t, track);
}

Boolean IxelHitTestThemeScrollBarArrows(const Rect* r, uint8_t enableState, uint8_t pressState,
                                        Boolean horizontal, Point where, Rect* track, int16_t* part) {
  if (part) *part = 0;
  if (!r) return false;
  const ThemeTrackDrawInfo t = ArrowTrack(r, enableState, pressState, horizontal);
  const TrackRects rects = Rects(&t);
  // The layout is already computed from r at this point, so track may be the same rectangle as r.
  // It is filled whether or not an arrow is hit.
  if (track) IxelGetThemeTrackDragRect(&t, track);
  int16_t hit = 0;
  if (!Empty(rects.first) && PtInRect(where, &rects.first)) hit = kThemePartFirstArrow;
  else if (!Empty(rects.second) && PtInRect(where, &rects.second)) hit = kThemePartSecondArrow;
  if (part) *part = hit;
  return hit != 0;
}

// ---- Calls of the control manager ------------------------------------------------

void GetThemeButtonKindBackgroundBounds(const Rect* r, int16_t kind, Rect* out) {
  const ThemeButtonRecord record{1, 0, 0};
  GetThemeButtonBackgroundBounds(r, kind, &record, out);
}

void GetThemeButtonOutlineBounds(const Rect* r, int16_t kind, Rect* out) {
  const ThemeButtonRecord record{1, 0, kThemeAdornDefault};
  GetThemeButtonBackgroundBounds(r, kind, &record, out);
}

void DrawThemeTrack(const ThemeTrackDrawInfo* info, RgnHandle, ThemeEraseProc erase) {
  if (!info) return;
  IxelDrawLogAppend("DrawThemeTrack kind %d value %d enable %d press %d", info->kind, info->value,
                    info->enableState, info->pressState);
  EraseCall call{erase};
  // The Mac look draws without the erase procedure; it is handed on only in the other branch.
  if (IsThemeMacLook()) IxelMacDrawThemeTrack(info);
  else IxelDrawThemeTrack(info, nullptr, erase ? CallErase : nullptr, &call);
}

Boolean HitTestThemeTrack(const ThemeTrackDrawInfo* info, Point where, int16_t* part) {
  if (part) *part = 0;
  // The control manager takes no part from an inactive track.
  if (!info || info->enableState != 0) return false;
  return IxelHitTestThemeTrack(info, where, part);
}

void GetThemeTrackThumbRgn(const ThemeTrackDrawInfo* info, RgnHandle region) { IxelGetThemeTrackThumbRgn(info, region); }

void GetTrackAndThumbRects(const ThemeTrackDrawInfo* info, Rect* track, Rect* thumb) {
  if (!info) return;
  // These are the bounds without arrows, unlike the first rectangle of GetTrackRects, which
  // includes them for scroll bars.
  if (track) *track = info->bounds;
  GetTrackRects(info, nullptr, thumb, nullptr, nullptr, nullptr, nullptr);
}

void GetThemeTrackThumbPositionFromOffset(const ThemeTrackDrawInfo* info, int32_t offset, int32_t* position) {
  IxelGetThemeTrackThumbPositionFromOffset(info, offset, position);
}

void GetThemeTrackValueFromPosition(const ThemeTrackDrawInfo* info, int32_t position, int32_t* value) {
  IxelGetThemeTrackLiveValue(info, position, value);
}

void DrawThemeScrollBarArrows(const Rect* r, uint8_t enableState, uint8_t pressState, Boolean horizontal,
                              Rect* track) {
  if (!r) return;
  IxelDrawLogAppend("DrawThemeScrollBarArrows enable %d press %d", enableState, pressState);
  // Returns without filling track. GetThemeScrollBarTrackRect still answers with this look and
  // gives the whole of r, as the arrows have size 0.
  if (IsThemeMacLook()) return;
  IxelDrawThemeScrollBarArrows(r, enableState, pressState, horizontal, track);
}

void GetThemeScrollBarTrackRect(const Rect* r, uint8_t enableState, uint8_t pressState, Boolean horizontal,
                                Rect* track) {
  IxelGetThemeScrollBarTrackRect(r, enableState, pressState, horizontal, track);
}

Boolean HitTestThemeScrollBarArrows(const Rect* r, uint8_t enableState, uint8_t pressState, Boolean horizontal,
                                    Point where, Rect* track, int16_t* part) {
  return IxelHitTestThemeScrollBarArrows(r, enableState, pressState, horizontal, where, track, part);
}

void DrawThemeEditTextFrame(const Rect* r, int16_t state) {
  if (!r) return;
  IxelDrawLogAppend("DrawThemeEditTextFrame state %d", state);
  IxelDrawThemeEditTextFrame(r, state);
}

void DrawThemeTabPane(const Rect* r, Boolean active) {
  if (!r) return;
  IxelDrawLogAppend("DrawThemeTabPane %d", active ? 1 : 0);
  IxelDrawThemeTabPane(r, active ? 1 : 0);
}

void DrawThemeTab(const Rect* r, int16_t state, int16_t direction, ThemeTabLabelProc label, void* user) {
  if (!r) return;
  IxelDrawLogAppend("DrawThemeTab state %d direction %d at %d %d %d %d", state, direction, r->left, r->top,
                    r->right, r->bottom);
  TabCall call{label, user};
  // A null label passes no adapter at all, so CallTab never meets a null procedure.
  IxelDrawThemeTab(r, state, direction, label ? CallTab : nullptr, &call);
}
