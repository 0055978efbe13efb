#include "toolkit/windows/IxelDrag.h"

#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/x11/PlatformInput.h"

namespace {
int32_t gReponse = kGlisserAnnule;

constexpr uint8_t kGray[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

Point MouseNow() {
  PumpPlatformEvents();
  Point p;
  GetMousePosition(&p);
  if (CurrentPort()) GlobalToLocal(&p);
  return p;
}

bool Inside(const Rect* r, Point p) {
  return !r || (p.h >= r->left && p.h < r->right && p.v >= r->top && p.v < r->bottom);
}

int16_t Clamp(int16_t v, int16_t low, int16_t high) { return v < low ? low : v >= high ? static_cast<int16_t>(high - 1) : v; }
}  // namespace

int32_t DragGrayRgn(RgnHandle region, Point start, const Rect* limit, const Rect* slop, int16_t axis,
                    DragActionProc action) {
  if (!region || !*region) return kGlisserAnnule;
  DrawingState saved;
  SaveDrawingState(&saved);
  PenNormal();
  PenMode(kModePatXor);
  PenPat(kGray);
  ForeColor(kBlackColor);
  Rect outline = (*region)->rgnBBox;
  int16_t offH = static_cast<int16_t>(start.h - outline.left), offV = static_cast<int16_t>(start.v - outline.top);
  int16_t width = static_cast<int16_t>(outline.right - outline.left);
  int16_t height = static_cast<int16_t>(outline.bottom - outline.top);
  uint32_t lastAction = TickCount();
  auto constrain = [&](Point p) {
    if (axis == 1) p.v = start.v;
    if (axis == 2) p.h = start.h;
    return p;
  };
  auto clampToLimit = [&](Point p) {
    if (limit && limit->right > limit->left && limit->bottom > limit->top) {
      p.h = Clamp(p.h, limit->left, limit->right);
      p.v = Clamp(p.v, limit->top, limit->bottom);
    }
    return p;
  };
  Point mouse = constrain(MouseNow());
  while (Button()) {
    bool shown = Inside(slop, mouse);
    Rect frame{};
    if (shown) {
      Point at = clampToLimit(mouse);
      frame.left = static_cast<int16_t>(at.h - offH);
      frame.top = static_cast<int16_t>(at.v - offV);
      frame.right = static_cast<int16_t>(frame.left + width);
      frame.bottom = static_cast<int16_t>(frame.top + height);
      FrameRect(&frame);
    }
    Point now = mouse;
    while (Button()) {
      now = constrain(MouseNow());
      if (now.h != mouse.h || now.v != mouse.v) break;
      if (action && TickCount() - lastAction > 5) {
        if (shown) FrameRect(&frame);
        action();
        if (shown) FrameRect(&frame);
        lastAction = TickCount();
      }
      Delay(1, nullptr);
    }
    if (shown) FrameRect(&frame);
    mouse = Button() ? now : constrain(MouseNow());
  }
  RestoreDrawingState(&saved);
  if (!Inside(slop, mouse)) return kGlisserAnnule;
  Point at = clampToLimit(mouse);
  return static_cast<int32_t>(static_cast<uint32_t>(at.v - start.v) << 16 | static_cast<uint16_t>(at.h - start.h));
}

int32_t DragGrayRgn(const Rect* r, const Rect*) { return r ? gReponse : kGlisserAnnule; }
void SetReponseGlisser(int32_t answer) { gReponse = answer; }
