/*
 * Keeps a linked list of embedded windows, each found by an integer key and tied to a host window.
 * Attaching creates a tiny window or gives an existing entry a new host; resizing then takes the
 * real size from the host area hook, rebuilds the window's store and regions and paints a loading
 * placeholder. The reverse lookups, by window, host or point, answer 0 when nothing matches, so 0
 * does not serve as a distinguishable key.
 */
#include "toolkit/windows/IxelEmbedded.h"

#include <cstring>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelPortStore.h"

namespace {

uint8_t gEmbeddedMode = 0;
Boolean gClickPending = 0;
// Stays across resets: the embedded windows' entries and the host's hooks.
EmbeddedWindowEntry* gEntries = nullptr;
EmbeddedResizeProc gResizeProc = nullptr;
EmbeddedHostAreaProc gHostArea = nullptr;

// The host window each entry is attached to, kept beside the entry.
void*& HostOf(EmbeddedWindowEntry* e) { return *reinterpret_cast<void**>(e->reserved); }

constexpr const char* kLoadingText = "Vorlane Music Plug-in is loading...";
constexpr int16_t kLoadingFont = 20;
constexpr int16_t kBold = 1;

// Leaves its font, face and size set in the current port. DrawPlaceholder relies on this for its
// text; EmbeddedPlaceholderTextSize saves and restores the text state around it.
int16_t LoadingWidthAt(int16_t size) {
  TextFont(kLoadingFont);
  TextFace(kBold);
  TextSize(size);
  return TextWidth(kLoadingText, 0, static_cast<int16_t>(std::strlen(kLoadingText)));
}

void DrawPlaceholder(IxelWindowRecord* window) {
  PortRecord* saved = CurrentPort();
  SetPort(&window->port);
  const Rect r = window->port.portRect;
  const RGBColor grey{0xE000, 0xE000, 0xE000};
  RGBForeColor(&grey);
  PaintRect(&r);
  const int16_t size = EmbeddedPlaceholderTextSize(static_cast<int16_t>(r.right - r.left),
                                                   static_cast<int16_t>(r.bottom - r.top));
  // The size calculation has put the old text state back, so this call also selects the font and
  // size for the drawing below.
  const int16_t width = LoadingWidthAt(size);
  const int16_t h = static_cast<int16_t>(r.left + (r.right - r.left - width) / 2);
  // The baseline centres a band as high as the text size: with a height of 200 and size 40 it lies
  // 80 above the bottom, and the band runs from 80 to 120.
  const int16_t v = static_cast<int16_t>(r.bottom - (r.bottom - r.top - size) / 2);
  // The relief offset is 1 for sizes below 80 and 2 from 80 to 100.
  const int16_t d = size / 40 > 1 ? static_cast<int16_t>(size / 40) : 1;
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0}, mid{0xC000, 0xC000, 0xC000};
  const struct {
    const RGBColor* colour;
    int16_t offset;
  } passes[3] = {{&white, d}, {&black, static_cast<int16_t>(-d)}, {&mid, 0}};
  // White goes down and to the right, black up and to the left, and the grey copy comes last so
  // that it covers the middle of both.
  for (const auto& pass : passes) {
    RGBForeColor(pass.colour);
    MoveTo(static_cast<int16_t>(h + pass.offset), static_cast<int16_t>(v + pass.offset));
    IxelDrawText(kLoadingText, 0, static_cast<int16_t>(std::strlen(kLoadingText)));
  }
  RGBForeColor(&black);
  SetPort(saved);
}

// Walks the links themselves, so the head and a later entry are removed in the same way. The entry
// is not freed here.
void Unlink(EmbeddedWindowEntry* entry) {
  for (EmbeddedWindowEntry** p = &gEntries; *p; p = &(*p)->next)
    if (*p == entry) {
      *p = entry->next;
      return;
    }
}

}  // namespace

Boolean IsEmbeddedMode() { return gEmbeddedMode; }
Boolean IsEmbeddedClickPending() { return gClickPending; }
void SetEmbeddedClickPending(Boolean pending) { gClickPending = pending; }

int16_t EmbeddedPlaceholderTextSize(int16_t width, int16_t height) {
  PortRecord* port = CurrentPort();
  TextStateRecord state;
  if (port) SaveTextState(&state);
  const int16_t at100 = port ? LoadingWidthAt(100) : 0;
  if (port) RestoreTextState(&state);
  // Aims at a text 80% as wide as the window: if the text is 1600 wide at size 100, a width of 800
  // gives 800 * 80 / 1600 = 40. Without a port or a measured width the size starts at 10.
  int32_t size = at100 > 0 ? static_cast<int32_t>(width) * 80 / at100 : 10;
  if (size < 10) size = 10;
  if (size > 100) size = 100;
  // The height limit comes last and beats the minimum of 10: a window 6 high gets size 6.
  if (size > height) size = height;
  return static_cast<int16_t>(size);
}

EmbeddedWindowEntry* FindEmbeddedWindow(int32_t key) {
  for (EmbeddedWindowEntry* e = gEntries; e; e = e->next)
    if (e->key == key) return e;
  return nullptr;
}

// Least form: the host-window attachment and clean-up have no X11 form (the program never embeds);
//   the host area comes from `SetEmbeddedHostAreaProc`, which nothing sets.
int32_t AttachEmbeddedWindow(int32_t key, void* hostWindow) {
  // A known key keeps its window and user data and only changes host, so a key has at most one
  // entry.
  EmbeddedWindowEntry* e = FindEmbeddedWindow(key);
  if (!e) {
    e = reinterpret_cast<EmbeddedWindowEntry*>(IxelNewPtrClear(sizeof(EmbeddedWindowEntry), FourCC("apl1")));
    if (!e) return 0;
    const Rect bounds{0, 0, 1, 1};
    e->window = NewWindow(nullptr, &bounds, "", true, 2, kInFront, false, nullptr);
    // The entry joins the list only once it has a window, which lets the lookups by point and
    // origin use e->window untested.
    if (!e->window) {
      IxelDisposePtr(reinterpret_cast<Ptr>(e));
      return 0;
    }
    e->window->platformWindow = nullptr;
    e->next = gEntries;
    gEntries = e;
  }
  // Attaching to the host's native window has no X11 form in this program.
  HostOf(e) = hostWindow;
  e->key = key;
  return 0;
}

void DetachEmbeddedWindow(int32_t key) {
  EmbeddedWindowEntry* e = FindEmbeddedWindow(key);
  if (!e) return;
  // Unlinked first, so a lookup made while the window is being disposed of cannot reach this
  // entry.
  Unlink(e);
  DisposeWindow(e->window);
  IxelDisposePtr(reinterpret_cast<Ptr>(e));
}

// Least form: the host-window attachment and clean-up have no X11 form (the program never embeds);
//   the host area comes from `SetEmbeddedHostAreaProc`, which nothing sets.
int32_t DetachAllEmbeddedWindows() {
  while (gEntries) DetachEmbeddedWindow(gEntries->key);
  // Each turn removes the head, since the search for the head's own key stops at the head, so the
  // list is empty here.
  return 1;
}

// Least form: the host-window attachment and clean-up have no X11 form (the program never embeds);
//   the host area comes from `SetEmbeddedHostAreaProc`, which nothing sets.
void ResizeEmbeddedWindow(int32_t key, Boolean forceOrigin) {
  EmbeddedWindowEntry* e = FindEmbeddedWindow(key);
  Rect area;
  if (!e || !e->window || !HostOf(e) || !gHostArea || !gHostArea(HostOf(e), &area)) return;
  IxelWindowRecord* w = e->window;
  const int16_t width = static_cast<int16_t>(area.right - area.left);
  const int16_t height = static_cast<int16_t>(area.bottom - area.top);
  // Set before the size test, so a host that only moved still updates the origin. Point takes the
  // vertical value first.
  w->port.globalOrigin = Point{area.top, area.left};
  const Rect& now = w->port.portRect;
  // With an unchanged size the rest is skipped, unless forceOrigin asks for the full rebuild.
  if (!forceOrigin && now.right - now.left == width && now.bottom - now.top == height) return;
  // Lock 1 covers only the change of the backing store and is released before the window procedure
  // and the resize callback run.
  LockMemoryMutex();
  ResizeWindowBackingStore(&w->port, width, height, 0, 0, true);
  UnlockMemoryMutex();
  // Rect order is top, left, bottom, right: a host area 300 wide and 200 high gives {0, 0, 200,
  // 300}.
  const Rect r{0, 0, height, width};
  w->port.portRect = r;
  w->port.bounds = r;
  RectRgn(w->port.visRgn, &r);
  // Called after portRect has changed, so the procedure sees the new size.
  if (w->defProc) w->defProc(w->frameVariant, w, kWindowRegionsMsg, 0);
  PortRecord* saved = CurrentPort();
  // InvalRect works on the current port, so this window's port is made current for it and the
  // former one put back.
  SetPort(&w->port);
  InvalRect(&r);
  SetPort(saved);
  if (gResizeProc) gResizeProc(key);
  DrawPlaceholder(w);
}

IxelWindowRecord* GetEmbeddedWindow(int32_t key) {
  EmbeddedWindowEntry* e = FindEmbeddedWindow(key);
  return e ? e->window : nullptr;
}

void* GetEmbeddedUserData(int32_t key) {
  EmbeddedWindowEntry* e = FindEmbeddedWindow(key);
  return e ? e->userData : nullptr;
}

void SetEmbeddedUserData(int32_t key, void* data) {
  if (EmbeddedWindowEntry* e = FindEmbeddedWindow(key)) e->userData = data;
}

int32_t GetEmbeddedKeyOfWindow(const IxelWindowRecord* window) {
  for (EmbeddedWindowEntry* e = gEntries; e && window; e = e->next)
    if (e->window == window) return e->key;
  return 0;
}

int32_t GetEmbeddedKeyOfPlatformWindow(const void* platformWindow) {
  // Compares with the host window given at attachment, not with the embedded window's own
  // platformWindow.
  for (EmbeddedWindowEntry* e = gEntries; e && platformWindow; e = e->next)
    if (HostOf(e) == platformWindow) return e->key;
  return 0;
}

int32_t FindEmbeddedAtPoint(int16_t h, int16_t v) {
  // Newest entries come first, so the latest attached wins where windows overlap. Right and bottom
  // are exclusive: a window 100 wide at 50 takes h from 50 to 149.
  for (EmbeddedWindowEntry* e = gEntries; e; e = e->next) {
    const PortRecord& p = e->window->port;
    const int16_t left = p.globalOrigin.h, top = p.globalOrigin.v;
    if (h >= left && v >= top && h < left + (p.portRect.right - p.portRect.left) &&
        v < top + (p.portRect.bottom - p.portRect.top))
      return e->key;
  }
  return 0;
}

void GetEmbeddedOrigin(int32_t key, int16_t* h, int16_t* v) {
  EmbeddedWindowEntry* e = FindEmbeddedWindow(key);
  // An unknown key gives 0, the same as a window at the origin; either pointer may be null.
  if (h) *h = e ? e->window->port.globalOrigin.h : 0;
  if (v) *v = e ? e->window->port.globalOrigin.v : 0;
}

void GetEmbeddedBounds(int32_t key, Rect* out) {
  if (!out) return;
  *out = Rect{0, 0, 0, 0};
  EmbeddedWindowEntry* e = FindEmbeddedWindow(key);
  Rect area;
  // Asks the host for its present size, which may differ from the window's until the next resize.
  // Without an entry, a host or an answer the result stays empty.
  if (e && HostOf(e) && gHostArea && gHostArea(HostOf(e), &area))
    *out = Rect{0, 0, static_cast<int16_t>(area.bottom - area.top), static_cast<int16_t>(area.right - area.left)};
}

// One callback serves all keys and receives the key of the resized window; null turns it off.
void SetEmbeddedResizeCallback(EmbeddedResizeProc proc) { gResizeProc = proc; }
void SetEmbeddedHostAreaProc(EmbeddedHostAreaProc proc) { gHostArea = proc; }

void ResetEmbeddedState() { gClickPending = 0; }
