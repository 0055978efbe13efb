/*
 * Drags a grey outline in the current port's local coordinates for as long as a mouse button is
 * down. The outline is drawn in XOR mode, so each FrameRect that shows it is paired with a second
 * one, on the same rectangle, that removes it. The drawing state is saved first and restored
 * before the result is worked out.
 */
#include "toolkit/windows/IxelDrag.h"

#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/platform/IxelPlatformStubs.h"

namespace {

constexpr int16_t kXorMode = 10;
constexpr uint32_t kActionTicks = 5;

Point LocalMouse() {
  Point p;
  GetGlobalMouse(&p);
  GlobalToLocal(&p);
  return p;
}

// The point along the axis: the slop test takes the mouse itself, the outline this point.
Point OnAxis(Point p, Point start, int16_t axis) {
  if (axis == kDragHorizontal) p.v = start.v;
  else if (axis == kDragVertical) p.h = start.h;
  return p;
}

int16_t Clamp(int16_t v, int16_t low, int16_t high) { return v < low ? low : v > high ? high : v; }

Point ClampInto(Point p, const Rect* limit) {
  // A null or empty limit leaves the point free. The right and bottom edges are exclusive: a limit
  // from 0 to 100 holds the point to 0..99.
  if (limit == nullptr || limit->right <= limit->left || limit->bottom <= limit->top) return p;
  p.h = Clamp(p.h, limit->left, static_cast<int16_t>(limit->right - 1));
  p.v = Clamp(p.v, limit->top, static_cast<int16_t>(limit->bottom - 1));
  return p;
}

bool Inside(Point p, const Rect* slop) { return slop == nullptr || PtInRect(p, slop); }

Rect OutlineAt(const Rect& bounds, Point grip, Point at) {
  Rect r = bounds;
  OffsetRect(&r, static_cast<int16_t>(at.h - grip.h), static_cast<int16_t>(at.v - grip.v));
  return r;
}

}  // namespace

int32_t DragGrayRgn(RgnHandle region, Point start, const Rect* limit, const Rect* slop, int16_t axis,
                    DragActionProc action) {
  if (region == nullptr) return kGlisserAnnule;
  DrawingState state;
  SaveDrawingState(&state);
  PenNormal();
  PenMode(kXorMode);
  PenPat(gPatGray);
  ForeColor(33);
  const Rect bounds = (*region)->rgnBBox;
  uint32_t lastAction = 0;
  Point last = start;
  while (GetMouseButtons() != 0) {
    Point mouse = LocalMouse();
    last = mouse;
    const bool inside = Inside(mouse, slop);
    Rect outline{0, 0, 0, 0};
    if (inside) {
      outline = OutlineAt(bounds, start, ClampInto(OnAxis(mouse, start, axis), limit));
      FrameRect(&outline);
    }
    // Wait for a move or the release, giving the action its turn.
    for (;;) {
      if (action != nullptr && TickCount() - lastAction > kActionTicks) {
        // The outline is taken off while the action runs, so that anything the action draws does
        // not upset the XOR pairing.
        if (inside) FrameRect(&outline);
        action();
        if (inside) FrameRect(&outline);
        lastAction = TickCount();
      }
      if (GetMouseButtons() == 0) break;
      Point now = LocalMouse();
      if (now.h != mouse.h || now.v != mouse.v) break;
      Delay(1, nullptr);
    }
    if (inside) FrameRect(&outline);
    // The mouse may have moved since this pass began, so the release point is read again.
    if (GetMouseButtons() == 0) last = LocalMouse();
  }
  RestoreDrawingState(&state);
  if (!Inside(last, slop)) return kGlisserAnnule;
  Point end = ClampInto(OnAxis(last, start, axis), limit);
  // The 16-bit casts keep a negative dh out of the upper half: dv = 2 and dh = -3 give 0x0002FFFD.
  // A call made with no button down gives 0 when start lies inside both rectangles.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(end.v - start.v)) << 16 |
                              static_cast<uint16_t>(end.h - start.h));
}
