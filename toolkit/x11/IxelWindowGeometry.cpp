/*
 * Places, sizes, shows and hides windows and carries their changed areas to the screen. Drawing
 * adds rectangles to a window's slots through AddUpdateRectToPort; ProcessUpdateRects moves them
 * to the display's pending list and flushes it. SetWindowBounds is the central step for a move or
 * resize, used by dragging and by drawer placement, and it keeps store, regions and update areas
 * in line. ResizeRootSurface does the same for the whole screen, and the transition code reveals a
 * window step by step. Slot lists are filled from the front, and an empty rectangle marks a free
 * slot.
 */
#include "toolkit/platform/IxelWindowGeometry.h"

#include <cmath>
#include <cstring>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/prefs/IxelPrefCollection.h"
#include "toolkit/threads/IxelLocks.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindowSettings.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelFreeTypeText.h"
#include "toolkit/platform/IxelPlatformStubs.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/platform/KelvoDrawArea.h"

namespace {

struct GeometryState {
  ModalUpdateProc modalUpdate = nullptr;
  // Has no initialiser of its own; GeometryState{} zeroes it, which makes the slots empty.
  Rect screenSlots[kUpdateRectSlots];
  bool forceRoot = false;
};
GeometryState gGeometry;
void ResetGeometryState() { gGeometry = GeometryState{}; }
[[maybe_unused]] const bool kGeometryStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetGeometryState);

// Stays across resets: it follows the root surfaces.
int16_t gRootScale = 0;

int16_t Clamp16(int64_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Empty and inverted rectangles count as 0. The 64-bit product holds even 65535 * 65535, which a
// 32-bit one would not.
int64_t Area(const Rect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return 0;
  return (static_cast<int64_t>(r.right) - r.left) * (static_cast<int64_t>(r.bottom) - r.top);
}

bool IsEmptySlot(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

IxelWindowRecord* WindowOfPort(PortRecord* port) {
  if (port == nullptr) return nullptr;
  IxelWindowRecord* root = GetRootWindowRecord();
  // The root is tested first because the two lists walked below are not where it is kept.
  if (port == &root->port) return root;
  // Stays across resets: the last port asked, good while no window entered or left the
  // lists (their generation never goes back).
  static PortRecord* lastPort = nullptr;
  static IxelWindowRecord* lastWindow = nullptr;
  static uint32_t lastGeneration = 0;
  if (port == lastPort && lastGeneration == WindowListGeneration()) return lastWindow;
  IxelWindowRecord* found = nullptr;
  for (IxelWindowRecord* w = GetWindowListHead(); w != nullptr && found == nullptr; w = w->nextWindow)
    if (&w->port == port) found = w;
  // Menu panes are kept out of the window list.
  for (IxelWindowRecord* w = FirstMenuWindow(); w != nullptr && found == nullptr; w = w->nextWindow)
    if (&w->port == port) found = w;
  // A port found in neither list is remembered too, as null, so repeated questions about it do not
  // walk the lists again.
  lastPort = port;
  lastWindow = found;
  lastGeneration = WindowListGeneration();
  return found;
}

// Global content rectangle and frame of a window.
Rect ContentRect(const IxelWindowRecord* w) {
  Rect r = w->port.portRect;
  // In frame mode portRect includes the frame: a width of 208 with side insets of 4 gives a
  // content 200 wide. The result is then moved to the global origin.
  if (w->port.frameMode) {
    r.right = static_cast<int16_t>(r.right - w->port.frameInsets[1] - w->port.frameInsets[3]);
    r.bottom = static_cast<int16_t>(r.bottom - w->port.frameInsets[0] - w->port.frameInsets[2]);
  }
  OffsetRect(&r, static_cast<int16_t>(w->port.globalOrigin.h - r.left), static_cast<int16_t>(w->port.globalOrigin.v - r.top));
  return r;
}

Rect FrameRect(const IxelWindowRecord* w) {
  Rect r = ContentRect(w);
  const int16_t* in = w->port.frameInsets;
  return Rect{Clamp16(r.top - in[0]), Clamp16(r.left - in[1]), Clamp16(r.bottom + in[2]), Clamp16(r.right + in[3])};
}

// The rectangle waits in the root's slots until ProcessUpdateRects moves it to the display's list.
void QueueOnRoot(const Rect& r) {
  if (!IsEmptySlot(r)) MergeRectIntoSlots(GetRootWindowRecord()->updateRects, kUpdateRectSlots, &r);
}

// Moves a window's slots into the display's pending rectangles; true when any moved.
bool MoveSlots(Rect* slots) {
  bool moved = false;
  for (int32_t i = 0; i < kUpdateRectSlots; ++i) {
    if (IsEmptySlot(slots[i])) continue;
    InvalScreenRect(&slots[i]);
    slots[i] = Rect{0, 0, 0, 0};
    moved = true;
  }
  return moved;
}

int16_t TvalPreference(bool* present) {
  // 50 stands when the preference is not there; present tells the caller whether to restore a
  // value or remove the item.
  int16_t v = 50;
  int32_t size = 2;
  *present = GetCollectionItem(GetToolkitPrefCollection(), FourCC("tval"), 2, &size, &v) == noErr && size >= 2;
  return v;
}

void SetTvalPreference(bool present, int16_t value) {
  if (present) AddCollectionItem(GetToolkitPrefCollection(), FourCC("tval"), 2, 2, &value);
  else RemoveCollectionItem(GetToolkitPrefCollection(), FourCC("tval"), 2);
}

bool DrawerOnRight(IxelWindowRecord* drawer) {
  uint8_t right = 1;
  int32_t size = 1;
  // A drawer without the property gets it stored as 1 on first reading, so asking also settles the
  // side to the right.
  if (GetCollectionItem(drawer->properties, FourCC("drwr"), FourCC("isrt"), &size, &right) != noErr) {
    right = 1;
    AddCollectionItem(drawer->properties, FourCC("drwr"), FourCC("isrt"), 1, &right);
  }
  return right != 0;
}

void RedrawFrame(IxelWindowRecord* w) {
  // The window's definition procedure does the drawing, given the low four bits of procID; without
  // one, nothing is drawn.
  if (w->defProc != nullptr) w->defProc(static_cast<int16_t>(w->procID & 0x0F), w, kWindowDrawMsg, 0);
}

void Regions(IxelWindowRecord* w) {
  if (w->defProc != nullptr) w->defProc(static_cast<int16_t>(w->procID & 0x0F), w, kWindowRegionsMsg, 0);
}

// Runs a drawer's show or hide at a slower pace by changing the shared preference for a while.
// With value 10 and speed 100, TransitionTicks gives 0.2 s * 3.4 = 0.68 s, or 40 ticks. The
// preference must be put back after the show or hide returns, or later transitions would be slow
// as well.
void DrawerTransition(IxelWindowRecord* drawer, bool open) {
  IxelWindowRecord* parent = GetDrawerParent(drawer);
  const bool right = DrawerOnRight(drawer);
  bool had = false;
  int16_t saved = TvalPreference(&had);
  SetTvalPreference(true, 10);
  const int16_t kind = right ? 2 : 5;
  if (open) drawer->openTransitionKind = kind, drawer->openTransitionSpeed = 100;
  else drawer->closeTransitionKind = kind, drawer->closeTransitionSpeed = 100;
  // The drawer is placed beside its parent first, so it appears in the right spot.
  if (parent != nullptr) RelinkDrawerWindow(parent);
  if (open) IxelShowWindow(drawer);
  else HideWindow(drawer);
  SetTvalPreference(had, saved);
}

}  // namespace

// ---- Window hooks ------------------------------------------------------------------------

void SetPlatformFocusStub(void*) {}

OSErr NewWindowBackend(IxelWindowRecord* w, const Rect*, IxelWindowRecord*) {
  if (w == nullptr) return noErr;
  // A non-null mark, not a usable address: ProcessUpdateRects throws away the rectangles of
  // windows where this is null.
  w->platformWindow = reinterpret_cast<void*>(1);
  const int16_t width = static_cast<int16_t>(w->port.portRect.right - w->port.portRect.left);
  const int16_t height = static_cast<int16_t>(w->port.portRect.bottom - w->port.portRect.top);
  LockMemoryMutex();
  // Forced, because without force a port with no store would be left without one.
  OSErr err = ResizeWindowBackingStore(&w->port, width, height, 0, 0, true);
  UnlockMemoryMutex();
  if (err != noErr) return err;
  InvalidateDrawClip();
  return noErr;
}

void WindowOrderBackend(IxelWindowRecord*, IxelWindowRecord*) {}
void RaiseWindowBackend(IxelWindowRecord*) {}
void DisposeWindowBackend(IxelWindowRecord*) {}
void SetPlatformWindowEffect(IxelWindowRecord*, Boolean) {}
void ShowGrowOutline(IxelWindowRecord*, const Rect*) {}
void SetModalUpdateProc(ModalUpdateProc proc) { gGeometry.modalUpdate = proc; }
ModalUpdateProc GetModalUpdateProc() { return gGeometry.modalUpdate; }

// ---- Update rectangles ----------------------------------------------------------------------

int64_t UnionWaste(const Rect* a, const Rect* b) {
  Rect u;
  UnionRect(a, b, &u);
  // The area a union would add beyond the two rectangles. Two 10 by 10 squares with a gap of 5
  // give 250 - 200 = 50; overlap can make the result negative.
  return Area(u) - Area(*a) - Area(*b);
}

// Adds an area to a fixed list without losing any part of it, at the price of sometimes covering
// more. It tries in turn: already covered, a free slot or a cheap merge, then the least wasteful
// merge. The count must be at least 1, since the last step writes to a slot in any case.
void MergeRectIntoSlots(Rect* slots, int32_t count, const Rect* r) {
  if (slots == nullptr || r == nullptr || IsEmptySlot(*r)) return;
  // Mostly the rectangle lies within one already there (a redraw's shapes in its erased area).
  for (int32_t i = 0; i < count && !IsEmptySlot(slots[i]); ++i)
    if (r->left >= slots[i].left && r->top >= slots[i].top && r->right <= slots[i].right &&
        r->bottom <= slots[i].bottom)
      return;
  for (int32_t i = 0; i < count; ++i) {
    if (IsEmptySlot(slots[i])) {
      slots[i] = *r;
      return;
    }
    Rect common;
    // Overlapping or nearly adjacent areas are joined, where nearly means under 100 units of
    // waste. The first slot that qualifies is taken, even when a later one would fit better.
    if (SectRect(&slots[i], r, &common) || UnionWaste(&slots[i], r) < 100) {
      UnionRect(&slots[i], r, &slots[i]);
      return;
    }
  }
  // No slot is free and none is close. The least waste decides, and if each slot would waste
  // 999999 or more, the first one is used.
  int32_t best = 0;
  int64_t least = 999999;
  for (int32_t i = 0; i < count; ++i) {
    int64_t waste = UnionWaste(&slots[i], r);
    if (waste < least) least = waste, best = i;
  }
  UnionRect(&slots[best], r, &slots[best]);
}

int32_t CopyUsedSlots(const Rect* slots, int32_t count, Rect* out, int32_t max) {
  int32_t n = 0;
  for (int32_t i = 0; slots != nullptr && i < count; ++i) {
    if (IsEmptySlot(slots[i])) continue;
    // Counting goes on after out is full, so the result may exceed max, and a null out can be used
    // to ask for the count.
    if (out != nullptr && n < max) out[n] = slots[i];
    ++n;
  }
  return n;
}

Rect* GetScreenPortUpdateRects() { return gGeometry.screenSlots; }

// Takes inclusive coordinates in the port's own system and stores global, clipped rectangles. The
// screen port and the root are already in screen coordinates, so they are clipped to the screen
// without being shifted.
void AddUpdateRectToPort(PortRecord* port, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (port == nullptr) return;
  Rect r{top, left, Clamp16(static_cast<int32_t>(bottom) + 1), Clamp16(static_cast<int32_t>(right) + 1)};
  Rect device;
  GetScreenRect(&device);
  // Negative insets enlarge the rectangle by one unit on each side.
  InsetRect(&device, -1, -1);
  if (port == GetScreenPort()) {
    if (SectRect(&r, &device, &r)) MergeRectIntoSlots(gGeometry.screenSlots, kUpdateRectSlots, &r);
    return;
  }
  IxelWindowRecord* w = WindowOfPort(port);
  if (w == nullptr) return;
  if (w == GetRootWindowRecord()) {
    if (SectRect(&r, &device, &r)) MergeRectIntoSlots(w->updateRects, kUpdateRectSlots, &r);
    return;
  }
  // Pixel-map coordinates start at the content, or at the frame in frame mode.
  int16_t h = port->globalOrigin.h, v = port->globalOrigin.v;
  if (port->frameMode) {
    // In frame mode local 0 is the frame's edge: with the origin at 100 and a left inset of 4 it
    // lies at 96.
    h = static_cast<int16_t>(h - port->frameInsets[1]);
    v = static_cast<int16_t>(v - port->frameInsets[0]);
  }
  OffsetRect(&r, h, v);
  Rect frame = FrameRect(w);
  // Clipped to the frame, then to the screen, so that drawing outside the window does not cause
  // other areas to be composed.
  if (SectRect(&r, &frame, &r) && SectRect(&r, &device, &r)) MergeRectIntoSlots(w->updateRects, kUpdateRectSlots, &r);
}

void ProcessUpdateRects() {
  // Passes repeat until one finds nothing left to move. Moving a rectangle empties its slot, so a
  // second pass normally ends the loop.
  for (;;) {
    bool moved = MoveSlots(GetRootWindowRecord()->updateRects);
    // MoveSlots stands before the || so that it runs even when moved is already true.
    moved = MoveSlots(gGeometry.screenSlots) || moved;
    // From the back of the list to the front.
    IxelWindowRecord* order[4096];
    int32_t n = 0;
    for (IxelWindowRecord* w = GetWindowListHead(); w != nullptr && n < 4096; w = w->nextWindow) order[n++] = w;
    for (int32_t i = n - 1; i >= 0; --i) {
      IxelWindowRecord* w = order[i];
      if (w->platformWindow == nullptr) {
        std::memset(w->updateRects, 0, sizeof w->updateRects);
        continue;
      }
      // A hidden window keeps its slots filled; they are moved once it is visible again.
      if (w->visible && w->port.surface != nullptr) moved = MoveSlots(w->updateRects) || moved;
    }
    // Menu panes live in their own list: what a tracking draws into them (the highlighted
    // item) reaches the screen as a window's drawing does.
    for (IxelWindowRecord* w = FirstMenuWindow(); w != nullptr; w = w->nextWindow)
      if (w->visible && w->port.surface != nullptr) moved = MoveSlots(w->updateRects) || moved;
    if (!moved) break;
  }
  // One flush after all the moves, so areas merged from several windows are composed together.
  FlushDisplayUpdateRects();
}

void InvalidateAllWindows() {
  Rect root = GetRootWindowRecord()->port.portRect;
  InvalScreenRect(&root);
  for (IxelWindowRecord* w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    Rect r = FrameRect(w);
    InvalScreenRect(&r);
  }
}

// ---- Root surface ---------------------------------------------------------------------------

void SetForceRootResize() { gGeometry.forceRoot = true; }

// Negative sizes mean that the size is read from the display window, or from the display when
// there is no window. Order matters below: the surface is rebuilt, the menu-bar strip cut to the
// new width, the scroll bars settled, and the desktop drawn last over the final layout.
void ResizeRootSurface(int16_t width, int16_t height) {
  if (width < 0 || height < 0) {
    Rect local{0, 0, 0, 0};
    if (X11DisplayWindow() != 0) GetDisplayWindowGeometry(&local, nullptr);
    else QueryScreenSize(&local, nullptr, nullptr, nullptr, nullptr);
    width = static_cast<int16_t>(local.right - local.left);
    height = static_cast<int16_t>(local.bottom - local.top);
  }
  // No usable size yet: the request is remembered, so the next call with a real size rebuilds the
  // surface in any case.
  if (width == 0 && height == 0) {
    gGeometry.forceRoot = true;
    return;
  }
  // Read and cleared together, so one request forces one rebuild.
  const bool force = gGeometry.forceRoot;
  gGeometry.forceRoot = false;
  if (X11DisplayWindow() == 0) {
    width = height = 64;
  } else {
    if (width < 64) width = 64;
    if (height < 64) height = 64;
  }
  IxelWindowRecord* root = GetRootWindowRecord();
  const int16_t scale = GetDefaultWindowScale();
  // Taken before the root's bounds are overwritten below, since the comparison needs the old
  // values.
  const Rect old = root->port.bounds;
  const bool changed = force || old.right - old.left != width || old.bottom - old.top != height || gRootScale != scale;
  root->port.scale = scale;
  gRootScale = scale;
  root->port.bounds = root->port.portRect = Rect{0, 0, height, width};
  if (root->port.visRgn != nullptr) RectRgn(root->port.visRgn, &root->port.portRect);
  // Areas queued for the old layout are dropped; when something changed, the whole screen is
  // queued in their place.
  std::memset(root->updateRects, 0, sizeof root->updateRects);
  Rect screen{0, 0, height, width};
  if (changed) {
    if (root->port.clipRgn != nullptr) SetRectRgn(root->port.clipRgn, -32000, -32000, 32000, 32000);
    RebuildScreenSurface(width, height, force);
    QueueOnRoot(screen);
  }
  // Without a display window the screen keeps the size the display or the caller gave.
  if (X11DisplayWindow() != 0) SetScreenRect(&screen);
  ResizeMenuBarStrip(width);
  CompositeWindowsIfNeeded();
  if (changed) RedrawDesktop();
}

void ApplyDisplayScaleToWindows() {
  const int16_t scale = GetDefaultWindowScale();
  // Kept before ResizeRootSurface replaces it, so that windows which followed the old scale can be
  // told from those with a scale of their own. 0 means none was set yet, and then each window
  // takes the new one.
  const int16_t previous = gRootScale;
  IxelWindowRecord* root = GetRootWindowRecord();
  root->port.scale = scale;
  FlushFreeTypeCaches();
  for (IxelWindowRecord* w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    if (w->port.scale == previous || previous == 0) w->port.scale = scale;
    // The old store has the wrong pixel size, so it is released and a new one made. That one
    // starts without the old content, hence the redraw.
    ReleasePortDrawArea(&w->port);
    NewWindowBackend(w, nullptr, nullptr);
    RedrawFrame(w);
  }
  ResizeRootSurface(-1, -1);
}

// ---- Window bounds ----------------------------------------------------------------------

void SetWindowBounds(IxelWindowRecord* w, void*, const Rect* rect, Boolean modalUpdate, Boolean scrollBars,
                     Boolean force, Boolean relink) {
  // The rectangle is the wanted content area in global coordinates; the frame is added from the
  // port's insets. With no change and no force, the window is merely queued for composing.
  if (w == nullptr || rect == nullptr) return;
  // Queued before anything changes, so the place the window leaves is composed again.
  InvalWindowFrame(w);
  const Rect oldContent = ContentRect(w);
  const Rect oldFrame = FrameRect(w);
  const int16_t width = static_cast<int16_t>(rect->right - rect->left);
  const int16_t height = static_cast<int16_t>(rect->bottom - rect->top);
  const int16_t oldWidth = static_cast<int16_t>(oldContent.right - oldContent.left);
  const int16_t oldHeight = static_cast<int16_t>(oldContent.bottom - oldContent.top);
  const bool sized = width != oldWidth || height != oldHeight;
  const bool moved = rect->left != oldContent.left || rect->top != oldContent.top;
  if (!sized && !moved && !force) {
    InvalWindowFrame(w);
    return;
  }
  PortRecord* saved = CurrentPort();
  bool resized = false;
  if (sized || force) {
    LockMemoryMutex();
    OSErr err = ResizeWindowBackingStore(&w->port, width, height, 0, 0, force);
    UnlockMemoryMutex();
    // A store that could not take the new size keeps the window at its old size.
    if (err == noErr) {
      resized = true;
      w->port.portRect = w->port.bounds = Rect{0, 0, height, width};
      if (w->port.visRgn != nullptr) RectRgn(w->port.visRgn, &w->port.portRect);
    }
  }
  // A move goes ahead even if the resize failed. A window that was to change its size alone keeps
  // its old origin when the store could not be made.
  if (moved || (force && !sized)) w->port.globalOrigin = Point{rect->top, rect->left};
  else if (resized) w->port.globalOrigin = Point{rect->top, rect->left};
  // Run after size and origin are set, because the regions are derived from them.
  Regions(w);
  if (resized) {
    // The erasing and drawing below go to the current port, so the window's port is set for them
    // and the caller's put back afterwards.
    SetPort(&w->port);
    InvalidateDrawClip();
    ApplyWindowBackground(w);
    // Just the added parts are erased. Growing from 100 to 150 rows clears rows 100 to 149 over
    // the full width; the old content was carried over by the store.
    if (height > oldHeight) {
      Rect strip{oldHeight, 0, height, width};
      EraseRect(&strip);
    }
    if (width > oldWidth) {
      Rect strip{0, oldWidth, height, width};
      EraseRect(&strip);
      InvalRect(&strip);
    }
    RedrawFrame(w);
    SetPort(saved);
  }
  Rect both, newFrame = FrameRect(w);
  // The union covers the old and the new frame in one rectangle, in the window's own slots.
  UnionRect(&oldFrame, &newFrame, &both);
  MergeRectIntoSlots(w->updateRects, kUpdateRectSlots, &both);
  if (modalUpdate && resized && gGeometry.modalUpdate != nullptr) gGeometry.modalUpdate(w);
  // Brings the window's drawers along to its new place.
  if (relink) RelinkDrawerWindow(w);
  if (scrollBars) CompositeWindowsIfNeeded();
  InvalWindowFrame(w);
}

Boolean DragWindowFrame(IxelWindowRecord* w, Point start, const Rect* limitIn) {
  if (w == nullptr) return true;
  Rect limit;
  if (limitIn != nullptr) limit = *limitIn;
  else GetScreenRect(&limit);
  // A limit starting at the screen's top is lowered so that the window's frame stays below the
  // menu bar: a bar of 22 and a top inset of 20 give 42 for the content.
  if (limit.top == 0) limit.top = static_cast<int16_t>(limit.top + GetMenuBarHeight() + w->port.frameInsets[0]);
  Point last = start;
  bool movedAtAll = false;
  // Moves the window by the distance the mouse went since the last step and holds the content at
  // or below the limit's top. The other three sides of the limit are not enforced here.
  auto follow = [&] {
    Point now;
    GetGlobalMouse(&now);
    if (now.h == last.h && now.v == last.v) return;
    Rect r = ContentRect(w);
    OffsetRect(&r, static_cast<int16_t>(now.h - last.h), static_cast<int16_t>(now.v - last.v));
    if (r.top < limit.top) OffsetRect(&r, 0, static_cast<int16_t>(limit.top - r.top));
    SetWindowBounds(w, nullptr, &r, false, true, false, true);
    last = now;
    movedAtAll = true;
  };
  while (GetMouseButtons() != 0) {
    follow();
    Delay(1, nullptr);
  }
  // The pump that read the release may have read the last motion with it: the window ends
  // where the button was let go.
  follow();
  // A window dragged away from its zoomed place no longer counts as zoomed, and its frame is drawn
  // again to show that.
  if (movedAtAll && (w->frameFlags & kFrameZoomed)) {
    w->frameFlags &= ~kFrameZoomed;
    RedrawFrame(w);
  }
  return true;
}

// ---- Show and hide ----------------------------------------------------------------------

void BeginPlatformChange(IxelWindowRecord* w) {
  // From here the compositor paints just the reveal, which starts empty, so the window stays
  // unseen until SetWindowReveal sets a part of it.
  if (w == nullptr) return;
  w->platformChanging = 1;
  w->revealRect = w->sourceRect = Rect{0, 0, 0, 0};
}

void EndPlatformChange(IxelWindowRecord* w) {
  if (w == nullptr) return;
  // Once this is 0 the whole window is composed again; its frame and shadow are queued so that the
  // change reaches the screen.
  w->platformChanging = 0;
  Rect r = FrameRect(w);
  AddShadowBounds(&w->shadow, &r);
  QueueOnRoot(r);
}

// The base length is 20 / speed seconds, at most 3, then scaled by the preference. Speed 20 gives
// 1 s: 15 ticks without a preference, 60 at 50, and 15 at 100, where the factor is 1 - 0.75 =
// 0.25.
int32_t TransitionTicks(int16_t speed) {
  double d = speed <= 0 ? 3.0 : std::fmin(20.0 / speed, 3.0);
  bool present = false;
  const int16_t v = TvalPreference(&present);
  if (!present) d *= 0.25;
  else if (v > 50) d *= 1.0 - (v - 50) * 0.015;
  else d += d * (50 - v) * 0.06;
  // The small addition keeps a product that lands just under a whole number from losing a tick in
  // the cast.
  return static_cast<int32_t>(d * 60.0 + 1e-9);
}

// x and y count from the frame's corner, while the source position counts within the window's
// store. Without refresh the rectangles are set and nothing is drawn.
void SetWindowReveal(IxelWindowRecord* w, int16_t x, int16_t y, int16_t width, int16_t height, int16_t sourceX,
                     int16_t sourceY, Boolean refresh) {
  if (w == nullptr) return;
  const Rect frame = FrameRect(w);
  Rect old = w->revealRect;
  w->revealRect = Rect{Clamp16(frame.top + y), Clamp16(frame.left + x), Clamp16(frame.top + y + height),
                       Clamp16(frame.left + x + width)};
  w->sourceRect = Rect{sourceY, sourceX, Clamp16(sourceY + height), Clamp16(sourceX + width)};
  if (!refresh) return;
  // The old reveal is included, so a shrinking window uncovers what lies behind it.
  Rect both = w->revealRect;
  if (!IsEmptySlot(old)) UnionRect(&old, &w->revealRect, &both);
  AddShadowBounds(&w->shadow, &both);
  if (!IsEmptySlot(both))
    RefreshScreenRect(both.left, both.top, static_cast<int16_t>(both.right - both.left),
                      static_cast<int16_t>(both.bottom - both.top), true);
  // Events are pumped at each drawn step, as the transition loop does not return to its caller in
  // between.
  X11PumpEvents();
}

void ShowHideWindowBackend(IxelWindowRecord* w, Boolean show) {
  if (w == nullptr) return;
  const int16_t kind = show ? w->openTransitionKind : w->closeTransitionKind;
  const int16_t speed = show ? w->openTransitionSpeed : w->closeTransitionSpeed;
  // Animated only on a screen and for the kinds that reveal step by step.
  const bool anime = !w->transitionsOff && GetScreenBuffer() != nullptr && (kind == 1 || kind == 2 || kind == 5);
  // A window that goes at once shows nothing of its frame again.
  if (show || anime) RedrawFrame(w);
  const Rect frame = FrameRect(w);
  const int16_t fw = static_cast<int16_t>(frame.right - frame.left), fh = static_cast<int16_t>(frame.bottom - frame.top);
  if (anime) {
    const int32_t n = TransitionTicks(speed);
    for (int32_t i = 1; i <= n; ++i) {
      // Showing counts up and hiding counts down. With 15 steps and a width of 300, the first step
      // reveals 20 when showing and 280 when hiding.
      const double f = show ? static_cast<double>(i) / n : 1.0 - static_cast<double>(i) / n;
      const int16_t part = static_cast<int16_t>(std::lround((kind == 1 ? fh : fw) * f));
      if (kind == 1) SetWindowReveal(w, 0, 0, fw, part, 0, 0, true);
      else if (kind == 2) SetWindowReveal(w, 0, 0, part, fh, 0, 0, true);
      else SetWindowReveal(w, static_cast<int16_t>(fw - part), 0, part, fh, 0, 0, true);
      Delay(1, nullptr);
    }
  }
  // Leaves the reveal at its final state, the full frame or nothing, even when no steps were run.
  if (show) SetWindowReveal(w, 0, 0, fw, fh, 0, 0, false);
  else w->revealRect = w->sourceRect = Rect{0, 0, 0, 0};
  Rect queued = frame;
  AddShadowBounds(&w->shadow, &queued);
  QueueOnRoot(queued);
}

// ---- Drawers ----------------------------------------------------------------------------

void SetDrawerParent(IxelWindowRecord* drawer, IxelWindowRecord* parent) {
  if (drawer == nullptr || drawer->properties == nullptr) return;
  // Stores the pointer value itself as a property of the drawer. The drawer's place and list
  // position do not change until it is relinked.
  AddCollectionItem(drawer->properties, FourCC("drwr"), FourCC("fthr"), static_cast<int32_t>(sizeof parent), &parent);
}

// Does two things: puts a drawer directly behind its parent in the list, then lines up the drawers
// that belong to this window. A window outside the list is left alone.
void RelinkDrawerWindow(IxelWindowRecord* w) {
  if (w == nullptr || !IsWindowInList(w)) return;
  IxelWindowRecord* parent = w->windowClass == kDrawerClass ? GetDrawerParent(w) : nullptr;
  if (parent != nullptr && parent != w && IsWindowInList(parent) && parent->nextWindow != w) {
    UnlinkWindowFromList(w);
    LinkWindowBehind(w, parent);
  }
  // The drawers are collected first because relinking changes the list that is being walked. Up to
  // 64 are handled.
  IxelWindowRecord* drawers[64];
  int32_t n = 0;
  for (IxelWindowRecord* d = GetWindowListHead(); d != nullptr && n < 64; d = d->nextWindow)
    if (d != w && d->windowClass == kDrawerClass && GetDrawerParent(d) == w) drawers[n++] = d;
  const Rect pc = ContentRect(w);
  for (int32_t i = 0; i < n; ++i) {
    IxelWindowRecord* d = drawers[i];
    if (w->nextWindow != d) {
      UnlinkWindowFromList(d);
      LinkWindowBehind(d, w);
    }
    const Rect dc = ContentRect(d);
    const int16_t width = static_cast<int16_t>(dc.right - dc.left);
    // A drawer takes the parent's content top and bottom and keeps its own width.
    Rect place{pc.top, 0, pc.bottom, 0};
    if (DrawerOnRight(d)) {
      // The two frames touch without overlapping: a content ending at 500 with facing insets of 4
      // and 4 puts the drawer's content at 508.
      place.left = Clamp16(pc.right + w->port.frameInsets[3] + d->port.frameInsets[1]);
      place.right = Clamp16(place.left + width);
    } else {
      place.right = Clamp16(pc.left - w->port.frameInsets[1] - d->port.frameInsets[3]);
      place.left = Clamp16(place.right - width);
    }
    // Relinking is off in this call, which keeps it from coming back here for the drawer.
    SetWindowBounds(d, nullptr, &place, true, true, false, false);
  }
}

void OpenDrawer(IxelWindowRecord* drawer) {
  if (drawer != nullptr) DrawerTransition(drawer, true);
}

void CloseDrawer(IxelWindowRecord* drawer) {
  if (drawer != nullptr) DrawerTransition(drawer, false);
}

// Works from the innermost level outward: a drawer's own drawers are closed before the drawer
// itself. The list is read in full before any is closed, since closing relinks windows.
void CloseDrawersOf(IxelWindowRecord* w) {
  if (w == nullptr) return;
  IxelWindowRecord* drawers[64];
  int32_t n = 0;
  for (IxelWindowRecord* d = GetWindowListHead(); d != nullptr && n < 64; d = d->nextWindow)
    if (d != w && d->windowClass == kDrawerClass && GetDrawerParent(d) == w) drawers[n++] = d;
  for (int32_t i = 0; i < n; ++i) {
    CloseDrawersOf(drawers[i]);
    CloseDrawer(drawers[i]);
  }
}
