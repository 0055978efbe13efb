/*
 * Runs the mouse loops for title-bar boxes and window resizing, and carries out moves, zooms and
 * collapses. HandleTitleBarPart takes the part FindWindow reported, tracks boxes through Track and
 * answers the part the caller should act on. Move, size, zoom and collapse go through
 * SetWindowBounds, while frameFlags holds the zoomed and collapsed states and userState the one
 * rectangle both return to. A double click or menu choice handled here arms gBoxTrack, so that the
 * caller's following track call answers true at once.
 */
#include "toolkit/windows/IxelWindowTracking.h"

#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeState.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelPlatformStubs.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"

namespace {

// One-shot flag that is not tied to a window: SkipNextBoxTrack sets it, the next Track call clears
// it, and a toolkit state reset drops it if nothing used it.
struct BoxTrackState {
  bool skipNextTrack = false;
};
BoxTrackState gBoxTrack;
void ResetBoxTrackState() { gBoxTrack = BoxTrackState{}; }
[[maybe_unused]] const bool kBoxTrackStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetBoxTrackState);

constexpr int16_t kStripWidth = 160;
constexpr int16_t kWindowMenuID = static_cast<int16_t>(55537);

int16_t CallDef(WindowPtr w, int16_t message, int32_t param) {
  if (w == nullptr || w->defProc == nullptr) return 0;
  return w->defProc(static_cast<int16_t>(w->procID & 0x0F), w, message, param);
}

int16_t S16(int32_t v) { return static_cast<int16_t>(v); }

// The content rectangle in global coordinates.
Rect GlobalRect(WindowPtr w) {
  Rect r = w->port.portRect;
  OffsetRect(&r, S16(w->port.globalOrigin.h - r.left), S16(w->port.globalOrigin.v - r.top));
  return r;
}

Rect Outsets(WindowPtr w) {
  Rect o;
  GetThemeFrameOutset(w->frameVariant, (w->frameFlags & kFrameGrowBox) != 0, &o);
  return o;
}

// Any move or resize ends the zoomed state.
void EndZoomed(WindowPtr w) {
  if (!(w->frameFlags & kFrameZoomed)) return;
  w->frameFlags &= ~kFrameZoomed;
  CallDef(w, kWindowDrawMsg, 0);
}

// The part under the mouse, and whether it belongs to w.
int16_t PartUnder(WindowPtr w, Point global) {
  WindowPtr hit = nullptr;
  int16_t part = FindWindow(global, &hit);
  return hit == w ? part : static_cast<int16_t>(inNoWindow);
}

// Follows the button until it is released, redrawing the part when the mouse enters or leaves it,
// and answers whether the release was over it. The global skip is tested before the null check, so
// a pending one answers true even for a null window.
Boolean Track(WindowPtr w, Point start, int16_t part) {
  if (gBoxTrack.skipNextTrack) {
    gBoxTrack.skipNextTrack = false;
    return true;
  }
  if (w == nullptr) return false;
  if (w->trackState & kTrackSkipNext) {
    w->trackState &= ~kTrackSkipNext;
    return true;
  }
  // FindWindow adds 2 to the definition procedure's hit answer; taking 2 off gives the draw
  // message the procedure's own number again, so part 6 becomes 4. Parts outside the box range are
  // drawn with 0.
  const int32_t code = part >= inGoAway && part <= inCollapseBox ? part - 2 : 0;
  PortRecord* saved = CurrentPort();
  SetPort(&w->port);
  // Taken from start so that a button already up on entry, when the loop does not run, still gets
  // an answer from the click's own point.
  int16_t last = PartUnder(w, start);
  bool pressed = false;
  auto show = [&](bool on) {
    if (on == pressed) return;
    pressed = on;
    if (on) w->trackState |= kTrackPressed;
    else w->trackState &= ~kTrackPressed;
    CallDef(w, kWindowDrawMsg, code);
  };
  bool tracked = false;
  while (GetMouseButtons() != 0) {
    Point global;
    GetGlobalMouse(&global);
    last = PartUnder(w, global);
    show(last == part);
    tracked = true;
    Delay(1, nullptr);
  }
  // The mouse may have moved between the last poll and the release, so the deciding position is
  // read once more after the loop.
  if (tracked) {
    Point global;
    GetGlobalMouse(&global);
    last = PartUnder(w, global);
  }
  show(false);
  SetPort(saved);
  return last == part;
}

bool FreeSlot(WindowPtr self, const Rect& slot) {
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    if (w == self || !w->visible || !(w->frameFlags & kFrameCollapsed)) continue;
    const Rect g = GlobalRect(w), o = Outsets(w);
    // The last pixel row and column are taken off so that neighbouring strips do not count as
    // overlapping. A strip in slot 560 to 584 with outsets 20 and 4 has its empty content at 580,
    // so its frame runs from 560 to 583.
    Rect frame{S16(g.top - o.top), S16(g.left - o.left), S16(g.bottom + o.bottom - 1), S16(g.right + o.right - 1)};
    Rect common;
    if (SectRect(&frame, &slot, &common)) return false;
  }
  return true;
}

}  // namespace

Boolean TrackGoAway(WindowPtr window, Point start) { return Track(window, start, inGoAway); }

Boolean TrackBox(WindowPtr window, Point start, int16_t part) { return Track(window, start, part); }

void SkipNextBoxTrack() { gBoxTrack.skipNextTrack = true; }

Boolean TrackFrameClick(WindowPtr window, Point where, Boolean* closed) {
  if (closed != nullptr) *closed = false;
  if (window == nullptr) return false;
  WindowPtr hit = nullptr;
  const int16_t part = FindWindow(where, &hit);
  if (hit != window) return false;
  if (part == inDrag) {
    IxelDragWindow(window, where, nullptr);
    return true;
  }
  if (part != inGoAway) return false;
  const Boolean released = TrackGoAway(window, where);
  if (closed != nullptr) *closed = released;
  return true;
}

void IxelDragWindow(WindowPtr window, Point start, const Rect* bounds) {
  if (window != nullptr) DragWindowFrame(window, start, bounds);
}

int32_t IxelGrowWindow(WindowPtr window, Point start, const Rect* limits) {
  if (window == nullptr || limits == nullptr) return 0;
  PortRecord* saved = CurrentPort();
  ThemeDrawingState theme = nullptr;
  IxelGetThemeDrawingState(&theme);
  Point local{S16(start.v - window->port.globalOrigin.v), S16(start.h - window->port.globalOrigin.h)};
  int16_t edges = HitTestWindowEdges(local, window->frameVariant, window->frameFlags, &window->port.portRect);
  // Bits 1, 2, 4 and 8 stand for left, top, right and bottom, as the loop below applies them. A
  // start on no edge resizes from the bottom-right corner: 4 | 8 = 12.
  if (edges == 0) edges = 4 | 8;
  UseWMgrPort();
  // The content rectangle: the answer is the size SizeWindow takes.
  const Rect from = GlobalRect(window);
  Rect r = from;
  Point last = start;
  bool released = false;
  while (!released) {
    Point now;
    for (;;) {
      released = GetMouseButtons() == 0;
      // Read after the pump: the release's own place when it came with the last motion.
      GetGlobalMouse(&now);
      if (now.h != last.h || now.v != last.v || released) break;
      Delay(4, nullptr);
    }
    if (released && now.h == last.h && now.v == last.v) break;
    last = now;
    const int16_t dh = S16(now.h - start.h), dv = S16(now.v - start.v);
    r = from;
    if (edges & 1) r.left = S16(r.left + dh);
    if (edges & 2) r.top = S16(r.top + dv);
    if (edges & 4) r.right = S16(r.right + dh);
    if (edges & 8) r.bottom = S16(r.bottom + dv);
    const int32_t width = r.right - r.left, height = r.bottom - r.top;
    if (width < limits->left) r.right = S16(r.left + limits->left);
    else if (width > limits->right) r.right = S16(r.left + limits->right);
    if (height < limits->top) r.bottom = S16(r.top + limits->top);
    else if (height > limits->bottom) r.bottom = S16(r.top + limits->bottom);
    // The definition procedure takes the rectangle's address in a 32-bit parameter.
    const intptr_t address = reinterpret_cast<intptr_t>(&r);
    // The grow message is sent only if the address survives the cut to 32 signed bits, as a cut
    // pointer would lead the procedure to wrong memory. Otherwise, when a resize hook is
    // installed, the window itself is resized to r on each step.
    if (address == static_cast<int32_t>(address)) CallDef(window, kWindowGrowMsg, static_cast<int32_t>(address));
    else if (GetModalUpdateProc() != nullptr) SetWindowBounds(window, nullptr, &r, true, true, false, true);
  }
  SetPort(saved);
  IxelSetThemeDrawingState(theme, true);
  const int16_t width = S16(r.right - r.left), height = S16(r.bottom - r.top);
  if (width == from.right - from.left && height == from.bottom - from.top) return 0;
  // The answer has room for the size only, so a corner moved by the left or top edge is stored
  // here. IxelSizeWindow then reads it as the place to keep.
  if (r.left != from.left || r.top != from.top) window->port.globalOrigin = Point{r.top, r.left};
  // Height goes through unsigned types before the shift, so no signed value is shifted. Height 200
  // and width 300 give 200 * 65536 + 300 = 13107500.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(height)) << 16) + width;
}

void IxelMoveWindow(WindowPtr window, int16_t h, int16_t v, Boolean front) {
  if (window == nullptr) return;
  if (front) IxelActivateWindow(window);
  InvalWindowFrame(window);
  Rect r = window->port.portRect;
  OffsetRect(&r, S16(h - r.left), S16(v - r.top));
  SetWindowBounds(window, nullptr, &r, false, true, false, true);
  EndZoomed(window);
  InvalWindowFrame(window);
}

void SetWindowGlobalBounds(WindowPtr window, int16_t left, int16_t top, int16_t width, int16_t height) {
  if (window == nullptr) return;
  Rect r{top, left, S16(top + height), S16(left + width)};
  SetWindowBounds(window, nullptr, &r, true, true, false, true);
  EndZoomed(window);
}

void IxelSizeWindow(WindowPtr window, int16_t width, int16_t height, Boolean update) {
  if (window == nullptr) return;
  const Point at = window->port.globalOrigin;
  Rect r{at.v, at.h, S16(at.v + height), S16(at.h + width)};
  SetWindowBounds(window, nullptr, &r, update, true, false, true);
  EndZoomed(window);
}

void IxelZoomWindow(WindowPtr window, int16_t part) {
  if (window == nullptr) return;
  const bool zoomed = (window->frameFlags & kFrameZoomed) != 0;
  Rect target;
  if (part == inZoomIn) {
    if (!zoomed) return;
    target = window->userState;
    window->frameFlags &= ~(kFrameZoomed | kFrameCollapsed);
  } else {
    if (zoomed) return;
    // A collapsed window already has its full-size rectangle in userState; saving the strip's
    // place over it would lose the size to return to.
    if (!(window->frameFlags & kFrameCollapsed)) window->userState = GlobalRect(window);
    window->frameFlags = (window->frameFlags | kFrameZoomed) & ~kFrameCollapsed;
    GetScreenRect(&target);
    Rect outsets;
    // The outsets are those of variant 0 without a grow box, whatever frame the window has. The
    // target is a content rectangle, so the frame's space comes off: a screen 600 high and 800
    // wide with a 20 pixel menu bar and outsets 22, 6, 6, 6 gives top 42, left 6, bottom 594,
    // right 794.
    GetThemeFrameOutset(0, false, &outsets);
    target.top = S16(target.top + GetMenuBarHeight() + outsets.top);
    target.left = S16(target.left + outsets.left);
    target.bottom = S16(target.bottom - outsets.bottom);
    target.right = S16(target.right - outsets.right);
  }
  SetWindowBounds(window, nullptr, &target, true, true, false, true);
  CallDef(window, kWindowRegionsMsg, 0);
}

void IxelCollapseWindow(WindowPtr window) {
  if (window == nullptr) return;
  if (window->frameFlags & kFrameCollapsed) {
    Rect target = window->userState;
    window->frameFlags &= ~(kFrameCollapsed | kFrameZoomed);
    SetWindowBounds(window, nullptr, &target, true, true, false, true);
    CallDef(window, kWindowRegionsMsg, 0);
    // The strip had no content height, so the whole content is marked for redrawing. InvalRect
    // works on the current port, hence the switch.
    PortRecord* saved = CurrentPort();
    SetPort(&window->port);
    InvalRect(&window->port.portRect);
    SetPort(saved);
    return;
  }
  // A zoomed window keeps the rectangle from before the zoom, so expanding it later gives that
  // size and not the screen-filling one.
  if (!(window->frameFlags & kFrameZoomed)) window->userState = GlobalRect(window);
  const Rect o = Outsets(window);
  const int16_t width = S16(kStripWidth + o.left + o.right), height = S16(o.top + o.bottom);
  int16_t bottom = 100, right = 800;
  if (GDHandle device = GetMainDevice(); device != nullptr && *device != nullptr) {
    bottom = (*device)->rect.bottom;
    right = (*device)->rect.right;
  }
  Point at{30, 30};
  bool found = false;
  // Guards the loops, which a height or width of zero would never advance. If no slot is found the
  // strip goes to 30, 30.
  if (height > 0 && width > 0) {
    // Rows are tried from the bottom up and slots from left to right. On a screen 800 wide and 600
    // high, a strip 172 wide and 28 high is tried at top 572 with lefts 0, 172, 344 and 516, then
    // at top 544.
    for (int32_t top = bottom - height; top > 0 && !found; top -= height)
      for (int32_t left = 0; left + width <= right; left += width) {
        Rect slot{S16(top), S16(left), S16(top + height), S16(left + width)};
        if (FreeSlot(window, slot)) {
          at = Point{S16(top), S16(left)};
          found = true;
          break;
        }
      }
  }
  Rect content{S16(at.v + o.top), S16(at.h + o.left), S16(at.v + o.top), S16(at.h + o.left + kStripWidth)};
  SetWindowBounds(window, nullptr, &content, true, true, false, true);
  window->frameFlags = (window->frameFlags | kFrameCollapsed) & ~kFrameZoomed;
  CallDef(window, kWindowRegionsMsg, 0);
}

void SetCollapsedFlag(WindowPtr window, Boolean collapsed) {
  if (window == nullptr) return;
  if (collapsed) window->frameFlags |= kFrameCollapsed;
  else window->frameFlags &= ~kFrameCollapsed;
}

void SetWindowProcID(WindowPtr window, int16_t procID) {
  if (window == nullptr) return;
  window->procID = procID;
  SetWindowFrameFromProcID(window, window->backgroundBrush != -3);
  CallDef(window, kWindowRegionsMsg, 0);
  const Point at = window->port.globalOrigin;
  // portRect starts at 0, 0 after PlacePort, so its bottom and right serve as height and width.
  // The content is given its old place and size again under the new frame.
  Rect r{at.v, at.h, S16(at.v + window->port.portRect.bottom), S16(at.h + window->port.portRect.right)};
  SetWindowBounds(window, nullptr, &r, true, true, true, true);
}

void DrawGrowIcon(WindowPtr window) {
  if (window == nullptr) return;
  PortRecord* saved = CurrentPort();
  UseWMgrPort();
  CallDef(window, kWindowGrowBoxMsg, 0);
  SetPort(saved);
}

void GlobalToLocalInPort(PortRecord* port, Point* pt) {
  if (port == nullptr || pt == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort(port);
  GlobalToLocal(pt);
  SetPort(saved);
}

void SetWindowOriginFromPlatform(void* platformWindow, int16_t h, int16_t v) {
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (w->platformWindow == platformWindow) {
      w->port.globalOrigin = Point{v, h};
      return;
    }
}

int16_t WindowMenuSelect(WindowPtr window, Point where) {
  if (window == nullptr) return -1;
  MenuRef menu = GetMenu(kWindowMenuID);
  if (menu == nullptr) return -1;
  // PopUpMenuSelect needs the menu in the menu list, and -1 lists it without a title in the menu
  // bar. It is taken out again and freed before the choice is carried out.
  InsertMenu(menu, -1);
  const uint32_t flags = window->frameFlags;
  const bool collapsed = (flags & kFrameCollapsed) != 0, zoomed = (flags & kFrameZoomed) != 0;
  auto enable = [menu](int16_t item, bool on) {
    if (on) EnableMenuItem(menu, item);
    else DisableMenuItem(menu, item);
  };
  enable(1, collapsed || zoomed);
  enable(2, !collapsed && (flags & kFrameCollapseBox));
  enable(3, (flags & (kFrameZoomBox | kFrameZoomBoxToo)) && !zoomed);
  const bool reorder = !(window->trackState & kTrackNoReorder) && window->nextWindow != nullptr;
  enable(7, reorder);
  enable(8, reorder);
  const int16_t item = static_cast<int16_t>(PopUpMenuSelect(menu, where.v, where.h, 0) & 0xFFFF);
  DeleteMenu(kWindowMenuID);
  DisposeMenu(menu);
  switch (item) {
    case 1: return collapsed ? inCollapseBox : zoomed ? inZoomIn : 1;
    case 2: return inCollapseBox;
    case 3: return inZoomOut;
    case 5: return inGoAway;
    case 7: SendBehind(window, nullptr); return -1;
    case 8:
      if (window->nextWindow != nullptr) SendBehind(window, window->nextWindow);
      return -1;
    default: return item;
  }
}

Boolean IsWindowPathSelectClick(WindowPtr, const EventRecord*) { return false; }

Boolean WindowPathSelect(WindowPtr, MenuRecord*, char* chosen, int32_t size) {
  if (chosen != nullptr && size > 0) chosen[0] = 0;
  return false;
}

int16_t HandleTitleBarPart(WindowPtr window, Point where, int16_t part, Boolean noMenu) {
  if (window == nullptr) return part;
  auto doubleClick = [] {
    if (!WaitForDoubleClick()) return false;
    // The caller may follow the inGoAway answer with TrackGoAway at a point that is not on the
    // close box; the armed skip makes that call answer true.
    SkipNextBoxTrack();
    return true;
  };
  auto menu = [&] {
    int16_t answer = WindowMenuSelect(window, where);
    SkipNextBoxTrack();
    return answer;
  };
  switch (part) {
    case inWindowMenu: {
      if (!TrackBox(window, where, inWindowMenu)) return -1;
      if (doubleClick()) return inGoAway;
      const int16_t answer = menu();
      if (answer == inWindowMenu) {
        TrackBox(window, where, inWindowMenu);
        if (doubleClick()) return inGoAway;
      }
      return answer;
    }
    case inCollapseBox:
      if (TrackBox(window, where, inCollapseBox)) IxelCollapseWindow(window);
      return -1;
    case inDrag:
      if (noMenu || !(GetMouseButtons() & 2)) {
        // Only an active window waits for a second click; a click on an inactive one goes straight
        // on as a drag. The zoom direction follows the current state, so repeated double clicks
        // alternate.
        if (window->hilited && doubleClick()) return (window->frameFlags & kFrameZoomed) ? inZoomIn : inZoomOut;
        return inDrag;
      }
      return menu();
    default: return part;
  }
}

void SetWindowResizeHook(void (*hook)(WindowPtr window)) { SetModalUpdateProc(hook); }
