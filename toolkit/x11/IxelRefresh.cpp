/*
 * Composes the desktop, windows, menu windows and menu bar into the screen buffer and copies the
 * result to the display window. Changed areas are queued by InvalScreenRect and drawn by
 * FlushDisplayUpdateRects through RefreshScreenRect, which layers from back to front.
 * OpenDisplayWindow prepares the window and the menu-bar port; RebuildScreenSurface later replaces
 * the buffer and points the screen port at it. The layout state (bar height, insets, pending
 * areas) goes back to its defaults on a toolkit reset, while the surfaces and their last size
 * stay. Scrolling the desktop works by moving the windows themselves.
 */
#include "toolkit/platform/IxelRefresh.h"

#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/core/IxelIdentity.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/windows/IxelEmbedded.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindowSettings.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/windows/IxelWindowShadow.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/platform/KelvoDrawArea.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/threads/IxelLocks.h"
#include "toolkit/platform/IxelWindowGeometry.h"

namespace {

// Stays across resets: the root surfaces and their layout follow the display window, which
// stays open.
int16_t gLastWidth = 0, gLastHeight = 0;
PortRecord* gDesktopPort = nullptr;  // the desktop background, at the screen's size
IxelWindowRecord gMenuBar;  // the menu-bar surface
// True once OpenDisplayWindow has given the menu bar its pixels; composing and resizing the strip
// both depend on it.
bool gMenuBarStore = false;
bool gMakeMenuBar = true;
int16_t gPreferredWidth = 640, gPreferredHeight = 400;
// Bit 2 marks a maximised window: set from the saved area on opening and written back by
// SaveDisplayWindowArea.
int32_t gWindowFlags = 1;
bool gBarShown[2] = {false, false};  // vertical, horizontal
bool gCornerShown = false;
Rect gKeptScreen{0, 0, 0, 0};

constexpr int32_t kMaxPending = 5;

struct RootLayoutState {
  int16_t menuBarHeight = 0;
  Rect insets{0, 0, 0, 0};
  int32_t resizeCount = 0;
  Rect pending[kMaxPending];  // empty when free
};
RootLayoutState gRootLayout;
void ResetRootLayoutState() { gRootLayout = RootLayoutState{}; }
// The constant exists so that the reset function is registered during static initialisation.
[[maybe_unused]] const bool kRootLayoutStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetRootLayoutState);

// Serves both as the thickness of a desktop scroll bar and as the overhang tolerated before one
// appears.
constexpr int16_t kBar = 6;

// Saturates rather than wraps: 40000 becomes 32767, where a plain cast would give -25536 and turn
// the rectangle inside out.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Null means the window has no pixels to compose; callers test for it before using the result.
KelvoDrawArea* AreaOf(const IxelWindowRecord* w) {
  return w->port.surface ? static_cast<KelvoDrawArea*>(w->port.surfaceAlias) : nullptr;
}

// The window's whole backing store in screen units.
Rect StoreRect(const IxelWindowRecord* w, const KelvoDrawArea* area) {
  // globalOrigin is the content's corner, so the insets are taken off to reach the store's corner:
  // origin 100 with a left inset of 4 gives 96.
  int16_t left = Clamp16(w->port.globalOrigin.h - w->port.frameInsets[1]);
  int16_t top = Clamp16(w->port.globalOrigin.v - w->port.frameInsets[0]);
  return Rect{top, left, Clamp16(top + area->height), Clamp16(left + area->width)};
}

// Shared edges count as contained, so a window exactly the size of the clip covers it.
bool Contains(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Edges are exclusive: a rectangle ending at 10 does not meet one starting at 10.
bool Meets(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Expects a window with a draw area, which CompositeWindowList has checked. A window in the middle
// of a show or hide paints just its revealed part; any other paints its shadow and whole body.
void PaintWindow(IxelWindowRecord* w, KelvoDrawArea* buffer, const Rect& clip) {
  KelvoDrawArea* area = AreaOf(w);
  const bool opaque = w->transparency == 0;
  if (w->platformChanging) {
    Rect reveal = w->revealRect, grown = reveal;
    AddShadowBounds(&w->shadow, &grown);
    if (!Meets(grown, clip)) return;
    Rect part;
    // An empty reveal, as BeginPlatformChange leaves it, ends here, so nothing of the window shows
    // before the first step.
    if (!SectRect(&reveal, &clip, &part)) return;
    // When an opaque reveal fills the clip, blur and shadow would be hidden beneath it, so they
    // are skipped.
    if (!opaque || !Contains(reveal, clip)) {
      if (w->backdropBlur > 0)
        BlurDrawAreaRect(buffer, &part, nullptr, nullptr, nullptr, 0, 0, w->backdropBlur, 2, 0, 0, 0);
      DrawWindowShadow(buffer, w, &reveal, &clip);
    }
    // Maps the visible part back into the store. With the reveal at 100, the part at 120 and the
    // source at 10, reading starts at 120 + 10 - 100 = 30.
    int32_t sl = part.left + w->sourceRect.left - reveal.left;
    int32_t st = part.top + w->sourceRect.top - reveal.top;
    int32_t sr = part.right + w->sourceRect.left - reveal.left;
    int32_t sb = part.bottom + w->sourceRect.top - reveal.top;
    KelvoCopyDrawArea(area, sl, st, sr - sl, sb - st, buffer, part.left, part.top, w->transparency);
    return;
  }
  Rect store = StoreRect(w, area), grown = store;
  AddShadowBounds(&w->shadow, &grown);
  if (!Meets(grown, clip)) return;
  if (!opaque || !Contains(store, clip)) DrawWindowShadow(buffer, w, &store, &clip);
  DrawWindowBody(w, area, buffer, &store, &clip);
}

}  // namespace

int32_t GetScreenPortScale() {
  PortRecord* screen = GetScreenPort();
  return screen->scale > 0 ? screen->scale : 1;
}

void AddShadowBounds(const WindowShadowSettings* s, Rect* r) {
  if (!s || !r) return;
  // How far the shadow passes the left edge: hOffset 2, blur 10 and spread 0 give -8, so left
  // moves out by 8. A value of zero or more means the shadow stays inside that edge.
  int16_t e = static_cast<int16_t>(s->hOffset - s->blur - s->spread);
  if (e < 0) {
    r->left = static_cast<int16_t>(r->left + e);
    r->right = static_cast<int16_t>(r->right - e);
  }
  int16_t d = static_cast<int16_t>(s->vOffset - s->blur - s->spread);
  if (d < 0) {
    r->top = static_cast<int16_t>(r->top + d);
    r->bottom = static_cast<int16_t>(r->bottom - d);
  }
  int16_t right = static_cast<int16_t>(s->hOffset + s->blur + s->spread);
  if (right > 0) r->right = static_cast<int16_t>(r->right + right);
  int16_t bottom = static_cast<int16_t>(s->vOffset + s->blur + s->spread);
  if (bottom > 0) r->bottom = static_cast<int16_t>(r->bottom + bottom);
}

// The list runs from front to back. Given a translucent A, an opaque B covering the clip, and C
// behind them, the walk collects A and B, then paints B and A; C is hidden and costs nothing. At
// most 1024 windows are collected, and those further back are left out.
void CompositeWindowList(IxelWindowRecord* first, KelvoDrawArea* buffer, const Rect* clip) {
  if (!buffer || !clip) return;
  // Painter's order from the front-most opaque window that covers the whole clip.
  constexpr int32_t kMaxWindows = 1024;
  IxelWindowRecord* order[kMaxWindows];
  int32_t count = 0;
  for (IxelWindowRecord* w = first; w && count < kMaxWindows; w = w->nextWindow) {
    if (!w->visible || !AreaOf(w)) continue;
    order[count++] = w;
    // During a transition the unrevealed part of the window hides nothing, so just the reveal
    // counts as cover.
    Rect cover = w->platformChanging ? w->revealRect : StoreRect(w, AreaOf(w));
    if (w->transparency == 0 && Contains(cover, *clip)) break;
  }
  for (int32_t i = count - 1; i >= 0; --i) PaintWindow(order[i], buffer, *clip);
}

// Least form: the menu bar composes without the theme's shadow settings of class 1.
void RefreshScreenRect(int16_t left, int16_t top, int16_t width, int16_t height, Boolean push) {
  KelvoDrawArea* buffer = GetScreenBuffer();
  if (!buffer) return;
  Rect clip{top, left, Clamp16(top + height), Clamp16(left + width)};
  // The clip is held inside the buffer before any layer is copied; a rectangle wholly outside it
  // ends the call.
  if (clip.left < 0) clip.left = 0;
  if (clip.top < 0) clip.top = 0;
  if (clip.right > buffer->width) clip.right = Clamp16(buffer->width);
  if (clip.bottom > buffer->height) clip.bottom = Clamp16(buffer->height);
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  // The desktop goes first because it is copied opaquely over whatever the last composition left
  // in the clip.
  if (gDesktopPort && gDesktopPort->surface)
    KelvoCopyDrawArea(static_cast<KelvoDrawArea*>(gDesktopPort->surfaceAlias), clip.left, clip.top,
                      clip.right - clip.left, clip.bottom - clip.top, buffer, clip.left, clip.top, 0);
  CompositeWindowList(FrontWindow(), buffer, &clip);
  CompositeWindowList(FirstMenuWindow(), buffer, &clip);
  if (gMenuBarStore && gRootLayout.menuBarHeight != 0 && gMenuBar.port.depth != 0) {
    // The bar's store may still have the full window size from OpenDisplayWindow, so it is cut to
    // the strip before its size is tested.
    ResizeMenuBarStrip(Clamp16(buffer->width));
    // A strip that could not take the screen's width is left out rather than stretched.
    if (GetPortLogicalWidth(&gMenuBar.port) == buffer->width &&
        GetPortLogicalHeight(&gMenuBar.port) == gRootLayout.menuBarHeight) {
      // A copy is composed so that the real record keeps its visible flag and link. The null link
      // makes the walk stop after this one entry. The copy shares the same pixels and is not
      // disposed.
      IxelWindowRecord scratch = gMenuBar;
      scratch.visible = true;
      scratch.nextWindow = nullptr;
      CompositeWindowList(&scratch, buffer, &clip);
    }
  }
  // The rectangle is passed on as the caller gave it, not as clipped above.
  if (push) CopyScreenRectToWindow(left, top, width, height);
}

// Does nothing when the size is unchanged and a buffer exists. If the new buffer cannot be made,
// the last size and the screen port stay as they were.
void ResizeScreenBuffer(int16_t width, int16_t height) {
  if (width == gLastWidth && height == gLastHeight && GetScreenBuffer()) return;
  if (!CreateScreenBuffer(width, height)) return;
  gLastWidth = width;
  gLastHeight = height;
  KelvoDrawArea* buffer = GetScreenBuffer();
  PortRecord* p = GetScreenPort();
  const int32_t s = GetScreenPortScale();
  // The screen port borrows the buffer's pixels, so these fields must be set again whenever the
  // buffer is replaced; otherwise drawing would go to the old one.
  p->surface = p->surfaceAlias = buffer;
  p->pixelBuffer = p->drawBase = reinterpret_cast<Ptr>(buffer->pixels);
  std::memset(p->frameInsets, 0, sizeof p->frameInsets);
  p->frameMode = 0;
  // The buffer size is in screen units and the port's device size in pixels: a width of 640 at
  // scale 2 gives 1280.
  p->deviceWidth = Clamp16(width * s);
  p->deviceHeight = Clamp16(height * s);
  p->pixelMapFlag = 1;
  p->depth = static_cast<int16_t>(buffer->bytesPerPixel * 8);
  p->rowBytes = buffer->rowBytes;
  Rect screen{0, 0, height, width};
  p->portRect = p->bounds = screen;
  // Recording the size makes GetScreenRect answer with it from now on.
  SetScreenRect(&screen);
}

// Returns the kept desktop port, or a new one when the size or scale has changed. A new port has
// none of the old drawing, and the old pointer is disposed, so callers should ask again instead of
// keeping it. Without a buffer the size comes from the screen port; an empty size gives null.
PortRecord* GetDesktopPort() {
  int16_t width, height, scale;
  if (KelvoDrawArea* buffer = GetScreenBuffer()) {
    width = Clamp16(buffer->width);
    height = Clamp16(buffer->height);
    scale = static_cast<int16_t>(buffer->scale > 0 ? buffer->scale : 1);
  } else {
    const Rect& screen = GetScreenPort()->portRect;
    width = Clamp16(screen.right - screen.left);
    height = Clamp16(screen.bottom - screen.top);
    scale = static_cast<int16_t>(GetScreenPortScale());
  }
  if (width <= 0 || height <= 0) return nullptr;
  if (!gDesktopPort || GetPortLogicalWidth(gDesktopPort) != width ||
      GetPortLogicalHeight(gDesktopPort) != height || gDesktopPort->scale != scale) {
    DisposePort(gDesktopPort);
    gDesktopPort = NewOffscreenPort(width, height, 32, scale);
  }
  return gDesktopPort;
}

// Least form: the menu bar composes without the theme's shadow settings of class 1.
void RedrawDesktop() {
  // The background is drawn into the desktop port first, because RefreshScreenRect copies from
  // that port.
  KelvoDrawArea* buffer = GetScreenBuffer();
  if (!buffer) return;
  DrawThemeDesktopBackground();
  RefreshScreenRect(0, 0, Clamp16(buffer->width), Clamp16(buffer->height), true);
}

void RefreshPlatformScreen() {
  if (!GetDisplayWindowRecord()) return;
  // The force flag must be set before the call, which consumes it; it makes the surface be rebuilt
  // even at the same size.
  SetForceRootResize();
  ResizeRootSurface(-1, -1);
}

void RefreshRootOffscreens() {
  if (!GetScreenBuffer()) return;
  ResizeRootSurface(-1, -1);
  // The desktop may be new at the same size: the whole screen is composed again.
  if (KelvoDrawArea* buffer = GetScreenBuffer())
    RefreshScreenRect(0, 0, Clamp16(buffer->width), Clamp16(buffer->height), true);
}

// Unites the places of the visible windows that are not fixed to the screen and shows a bar for
// each direction in which they overhang the usable area. Each bar takes space from that area, so
// the order of the tests matters: horizontal, then vertical, then horizontal once more.
void UpdateDesktopScrollBars() {
  Rect extent{0, 0, 0, 0};
  bool any = false;
  for (IxelWindowRecord* w = GetWindowListHead(); w; w = w->nextWindow) {
    if (!w->visible || w->fixedToScreen) continue;
    Rect r;
    // The structure region's bounds are preferred; a window without one falls back to its store,
    // and a window with neither is ignored.
    if (w->structureRegion && !RgnIsEmpty(w->structureRegion)) r = (*w->structureRegion)->rgnBBox;
    else if (AreaOf(w)) r = StoreRect(w, AreaOf(w));
    else continue;
    if (!any) extent = r;
    else UnionRect(&extent, &r, &extent);
    any = true;
  }
  Rect local;
  GetDisplayWindowGeometry(&local, nullptr);
  // The insets are added to all four edges, so a strip at the right or bottom is kept free by a
  // negative value.
  Rect screen{static_cast<int16_t>(local.top + gRootLayout.insets.top),
              static_cast<int16_t>(local.left + gRootLayout.insets.left),
              static_cast<int16_t>(local.bottom + gRootLayout.insets.bottom),
              static_cast<int16_t>(local.right + gRootLayout.insets.right)};
  if (!any) extent = screen;
  if (screen.right <= screen.left || screen.bottom <= screen.top) return;
  // With the screen ending at 800, a window reaching 806 is still tolerated and one reaching 807
  // brings up the bar.
  bool horizontal = extent.left < screen.left - kBar || extent.right > screen.right + kBar;
  if (horizontal) screen.bottom = static_cast<int16_t>(screen.bottom - kBar);
  bool vertical = extent.top < screen.top - kBar || extent.bottom > screen.bottom + kBar;
  if (vertical) {
    int16_t oldRight = screen.right;
    screen.right = static_cast<int16_t>(screen.right - kBar);
    // The vertical bar can cause the horizontal one. A window reaching 803 passes on a screen of
    // 800, but once that is narrowed to 794 the limit is 800 and the second bar is needed.
    if (!horizontal && extent.right > screen.right + kBar) {
      horizontal = true;
      screen.bottom = static_cast<int16_t>(screen.bottom - kBar);
    }
    if (horizontal) {
      // Runs to the old right edge, so the horizontal bar also fills the corner below the vertical
      // one.
      Rect bar{screen.bottom, screen.left, static_cast<int16_t>(screen.bottom + kBar), oldRight};
      ShowRootScrollBar(true, &bar);
    } else if (gBarShown[1]) {
      ShowRootScrollBar(true, nullptr);
    }
    Rect bar{screen.top, screen.right, screen.bottom, static_cast<int16_t>(screen.right + kBar)};
    ShowRootScrollBar(false, &bar);
    gCornerShown = horizontal;
  } else {
    if (gBarShown[0]) ShowRootScrollBar(false, nullptr);
    gCornerShown = false;
    if (horizontal) {
      Rect bar{screen.bottom, screen.left, static_cast<int16_t>(screen.bottom + kBar), screen.right};
      ShowRootScrollBar(true, &bar);
    } else if (gBarShown[1]) {
      ShowRootScrollBar(true, nullptr);
    }
  }
  gBarShown[0] = vertical;
  gBarShown[1] = horizontal;
  Rect all;
  // The range takes in the screen as well as the windows, so the current position lies inside it.
  // Windows from -100 to 900 with a screen of 0 to 794 give range -100 to 900, value 0 and page
  // 794.
  UnionRect(&extent, &screen, &all);
  if (horizontal) SetRootScrollBarValues(true, all.left, all.right, screen.left, screen.right - screen.left);
  if (vertical) SetRootScrollBarValues(false, all.top, all.bottom, screen.top, screen.bottom - screen.top);
  gKeptScreen = GetScreenPort()->portRect;
}

void CompositeWindowsIfNeeded() {
  if (GetScreenBuffer()) UpdateDesktopScrollBars();
}

// Part 0 moves by steps of 32, part 1 by half pages, and part 2 goes to the thumb's position; any
// other part leaves the value at the current one, subject to the range.
void ScrollDesktop(int16_t bar, int16_t part, int32_t amount) {
  const Boolean horizontal = bar == 1;
  int32_t minimum, maximum, current, page, thumb;
  GetRootScrollBarValues(horizontal, &minimum, &maximum, &current, &page, &thumb);
  int32_t value = current;
  if (part == 0) value = current + amount * 32;
  else if (part == 1) value = current + amount * page / 2;
  else if (part == 2) value = thumb;
  // The lower limit is applied last, so it wins when the page is larger than the whole range.
  if (value > maximum - page) value = maximum - page;
  if (value < minimum) value = minimum;
  // Windows move against the scroll: going from 0 to 64 gives -64, which shifts them left or up.
  const int32_t delta = current - value;
  for (IxelWindowRecord* w = GetWindowListHead(); w && delta != 0; w = w->nextWindow) {
    if (w->fixedToScreen) continue;
    Rect r = w->port.portRect;
    // Brings the port's local rectangle to its global place, the form SetWindowBounds takes.
    OffsetRect(&r, static_cast<int16_t>(w->port.globalOrigin.h - r.left), static_cast<int16_t>(w->port.globalOrigin.v - r.top));
    if (horizontal) OffsetRect(&r, static_cast<int16_t>(delta), 0);
    else OffsetRect(&r, 0, static_cast<int16_t>(delta));
    // Scroll-bar updates are switched off for each window, as the extent is incomplete until the
    // last one has moved; the bars are set once at the end.
    SetWindowBounds(w, nullptr, &r, false, false, false, false);
  }
  if (delta != 0 && GetScreenBuffer()) RefreshScreenRect(0, 0, gLastWidth, gLastHeight, true);
  // While the thumb is dragged the old range is kept and just the value changes. The other parts
  // compute the range anew.
  if (part == 2) SetRootScrollBarValues(horizontal, minimum, maximum, value, page);
  else if (GetScreenBuffer()) UpdateDesktopScrollBars();
}

void GetDesktopScrollBarSpace(Rect* out) {
  // The horizontal bar takes space at the bottom and the vertical one at the right, which are the
  // third and fourth fields of Rect.
  if (out) *out = Rect{0, 0, static_cast<int16_t>(gBarShown[1] ? kBar : 0), static_cast<int16_t>(gBarShown[0] ? kBar : 0)};
}

void SetDesktopInsets(const Rect* insets) {
  gRootLayout.insets = insets ? *insets : Rect{0, 0, 0, 0};
}

// Queues the window's present place with its shadow. SetWindowBounds calls it before and after a
// change, so both the place left and the place taken are redrawn.
void InvalWindowFrame(IxelWindowRecord* window) {
  if (!window || !GetScreenBuffer() || !AreaOf(window)) return;
  Rect r = StoreRect(window, AreaOf(window));
  AddShadowBounds(&window->shadow, &r);
  InvalScreenRect(&r);
}

void GetDesktopBounds(Rect* out) {
  if (!out) return;
  KelvoDrawArea* buffer = GetScreenBuffer();
  if (!buffer || IsEmbeddedMode()) {
    QueryScreenSize(out, nullptr, nullptr, nullptr, nullptr);
    return;
  }
  *out = Rect{0, 0, Clamp16(buffer->height), Clamp16(buffer->width)};
}

// Returns 1 whether or not a window is opened; a false argument or embedded mode skips everything.
int16_t OpenDisplayWindow(Boolean enable) {
  if (!enable || IsEmbeddedMode()) return 1;
  char folder[4096];
  // The working folder is noted here and entered again at the end, so a change made by the calls
  // in between does not last.
  bool saved = getcwd(folder, sizeof folder) != nullptr;
  gRootLayout.menuBarHeight = 0;
  X11OpenDisplay();
  Rect r;
  QueryScreenSize(&r, nullptr, nullptr, nullptr, nullptr);
  SetScreenRect(&r);  // the saved area is kept inside the display
  // Each side gives up a quarter of the spare space. On a display 1920 wide with a preferred 640,
  // the inset is 320 and the window 1280 wide, midway between the two sizes.
  InsetRect(&r, static_cast<int16_t>((r.right - r.left - gPreferredWidth) / 4),
            static_cast<int16_t>((r.bottom - r.top - gPreferredHeight) / 4));
  Rect area;
  Boolean maximised = false;
  if (LoadWindowArea(&area, &maximised)) {
    // A saved area replaces the computed one; the 64-unit minimum below then applies to either.
    r = area;
    if (maximised) gWindowFlags |= 2;
  }
  if (r.right - r.left < 64) r.right = static_cast<int16_t>(r.left + 64);
  if (r.bottom - r.top < 64) r.bottom = static_cast<int16_t>(r.top + 64);
  const PlatformIdentity& identity = GetPlatformIdentity();
  CreateDisplayWindow(&r, identity.windowTitle ? identity.windowTitle : identity.applicationName);
  if (gMakeMenuBar && GetScreenBuffer()) {
    // A port of its own (regions, pen, pixels in its store), so that the titles draw on it;
    // opened once, its store resized when the window opens again.
    if (gMenuBar.port.depth == 0) {
      std::memset(&gMenuBar, 0, sizeof gMenuBar);
      // The current port is kept and put back around the opening, so the caller goes on drawing
      // where it was.
      GrafPtr savedPort = nullptr;
      GetPort(&savedPort);
      OpenPortScaled(&gMenuBar.port, static_cast<int16_t>(GetScreenPortScale()));
      SetPort(savedPort);
    }
    // The bar starts with the whole window's size; ResizeMenuBarStrip cuts it down once a bar
    // height is set.
    gMenuBar.port.portRect = gMenuBar.port.bounds = Rect{0, 0, static_cast<int16_t>(r.bottom - r.top), static_cast<int16_t>(r.right - r.left)};
    gMenuBar.port.depth = 32;
    gMenuBar.port.scale = static_cast<int16_t>(GetScreenPortScale());
    // Backing stores are resized under the memory mutex, here as in the other callers.
    LockMemoryMutex();
    gMenuBarStore = ResizeWindowBackingStore(&gMenuBar.port, static_cast<int16_t>(r.right - r.left),
                                             static_cast<int16_t>(r.bottom - r.top), 0, 0, true) == noErr;
    UnlockMemoryMutex();
  }
  PlatformPumpEvents();
  // A folder that cannot be entered again leaves the current one as it is.
  if (saved && chdir(folder) != 0) saved = false;
  return 1;
}

void SaveDisplayWindowArea() {
  Rect local, global;
  GetDisplayWindowGeometry(&local, &global);
  // The run's end is noted even when no window was ever shown.
  if (global.right > global.left) SaveWindowArea(&global, (gWindowFlags & 2) != 0);
  EndUsageStats();
}

// The menu-bar record doubles as the root window. ResizeRootSurface gives its port the full root
// size, and ResizeMenuBarStrip then sets it to the strip, so the meaning of its portRect depends
// on which ran last.
IxelWindowRecord* GetRootWindowRecord() { return &gMenuBar; }

void GetRootBounds(Rect* out) {
  if (out) *out = gMenuBar.port.portRect;
}

void SetPreferredDisplayWindowSize(int16_t width, int16_t height) {
  gPreferredWidth = width;
  gPreferredHeight = height;
}

void SetMenuBarHeight(int16_t height) { gRootLayout.menuBarHeight = height; }

// Only queues the area; the screen changes at the next FlushDisplayUpdateRects. Empty rectangles
// are dropped.
void InvalScreenRect(const Rect* rect) {
  if (!rect || rect->right <= rect->left || rect->bottom <= rect->top) return;
  MergeRectIntoSlots(gRootLayout.pending, kMaxPending, rect);
}

int32_t GetPendingScreenRects(Rect* out, int32_t max) {
  return CopyUsedSlots(gRootLayout.pending, kMaxPending, out, max);
}

void FlushDisplayUpdateRects() {
  Rect pending[kMaxPending];
  // The list is copied and emptied before drawing, so an area queued during a refresh waits for
  // the next flush and is not wiped with the old ones.
  std::memcpy(pending, gRootLayout.pending, sizeof pending);
  std::memset(gRootLayout.pending, 0, sizeof gRootLayout.pending);
  for (int32_t i = 0; i < kMaxPending; ++i) {
    const Rect& r = pending[i];
    if (r.right <= r.left || r.bottom <= r.top) continue;
    RefreshScreenRect(r.left, r.top, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top),
                      true);
  }
}

int32_t CountRootSurfaceResizes() { return gRootLayout.resizeCount; }

void RebuildScreenSurface(int16_t width, int16_t height, Boolean force) {
  // Forgetting the last size gets past the same-size test in ResizeScreenBuffer.
  if (force) gLastWidth = gLastHeight = 0;
  ++gRootLayout.resizeCount;
  ResizeScreenBuffer(width, height);
}

// Sets the bar's rectangle on each call but makes a new store just when the size differs. The
// result of that allocation is not tested here; RefreshScreenRect compares the sizes before
// composing the bar.
void ResizeMenuBarStrip(int16_t width) {
  if (!gMenuBarStore || gRootLayout.menuBarHeight == 0 || gMenuBar.port.depth == 0) return;
  // The bar's rectangle is the strip, whatever the root surface's size set before.
  const Rect strip{0, 0, gRootLayout.menuBarHeight, width};
  gMenuBar.port.portRect = gMenuBar.port.bounds = strip;
  if (gMenuBar.port.visRgn) RectRgn(gMenuBar.port.visRgn, &strip);
  if (GetPortLogicalWidth(&gMenuBar.port) == width &&
      GetPortLogicalHeight(&gMenuBar.port) == gRootLayout.menuBarHeight)
    return;
  LockMemoryMutex();
  ResizeWindowBackingStore(&gMenuBar.port, width, gRootLayout.menuBarHeight, 0, 0, true);
  UnlockMemoryMutex();
}

int16_t GetMenuBarHeight() { return gRootLayout.menuBarHeight; }

Boolean PointInMenuBar(Point pt) {
  Rect screen;
  GetScreenRect(&screen);
  // Rows count from 0 and exclude the height itself: a bar of 22 takes rows 0 to 21.
  return gRootLayout.menuBarHeight > 0 && pt.v >= 0 && pt.v < gRootLayout.menuBarHeight &&
         pt.h >= screen.left && pt.h < screen.right;
}
