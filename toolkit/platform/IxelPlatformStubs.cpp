/*
 * Keeps the obscured-pointer state and one reusable desktop region, and gives fixed answers to the
 * sound queries. ObscureCursor records where the mouse was, and GetGlobalMouse ends the state once
 * it sees another position, so IsCursorObscured stays true after a move until someone asks for the
 * mouse. The pointer state returns to its defaults on a toolkit reset, while the region survives
 * it.
 */
#include "toolkit/platform/IxelPlatformStubs.h"

#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

// Stays across resets: the desktop's region follows the screen.
RgnHandle gDesktop = nullptr;

struct PointerState {
  bool obscured = false;
  Point obscuredAt{0, 0};
  Point lastMouse{0, 0};
};
PointerState gPointer;
void ResetPointerState() { gPointer = PointerState{}; }
[[maybe_unused]] const bool kPointerStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetPointerState);

// The X pointer stays visible on this platform: the shape is the cursor back end's.
void HidePointerHook() {}
void ShowPointerHook() {}
void LastMouseHook() {}

// The mouse as the event pump keeps it.
Point MouseNow() {
  Point p{0, 0};
  GetMousePosition(&p);
  return p;
}

}  // namespace

// Refills the same region on each call, so callers share one handle and must not dispose of it.
// Null means NewRgn failed, and the next call tries again.
RgnHandle GetDesktopRegion() {
  if (gDesktop == nullptr) gDesktop = NewRgn();
  if (gDesktop == nullptr) return nullptr;
  if (IsScreenRectKnown()) {
    Rect screen;
    GetScreenRect(&screen);
    RectRgn(gDesktop, &screen);
  } else {
    SetEmptyRgn(gDesktop);
  }
  return gDesktop;
}

void ObscureCursor() {
  // A repeated call keeps the first position, so a move made between two typed keys still ends the
  // state.
  if (gPointer.obscured) return;
  gPointer.obscuredAt = MouseNow();
  HidePointerHook();
  gPointer.obscured = true;
}

Boolean IsCursorObscured() { return gPointer.obscured; }

void GetGlobalMouse(Point* out) {
  Point now = MouseNow();
  if (gPointer.obscured && (now.h != gPointer.obscuredAt.h || now.v != gPointer.obscuredAt.v)) {
    ShowPointerHook();
    gPointer.obscured = false;
  }
  if (out != nullptr) *out = now;
}

int16_t GetMouseButtons() {
  // Pumping first lets the answer include button events still waiting in the queue.
  X11PumpEvents();
  int16_t b = QueryMouseButtons();
  // The pump keeps 1 left, 2 another, 3 both: the mask names the first and second buttons.
  return static_cast<int16_t>(b & 3);
}

void SetLastMousePosition(Point pt, Boolean notify) {
  gPointer.lastMouse = pt;
  if (notify) LastMouseHook();
}

Point GetLastMousePosition() { return gPointer.lastMouse; }

Boolean SoundDeviceFormatQuery(int32_t, int32_t*, int16_t*) { return false; }
int16_t SoundDeviceAvailable(const char*) { return 1; }

int16_t SoundDeviceName(int32_t, char* out) {
  if (out != nullptr) out[0] = '\0';
  return 0;
}

double SoundOutputLatency() { return 0.0; }
int32_t SoundDeviceFormatCount(int32_t) { return 0; }
Boolean SoundDeviceFormatAt(int32_t, int32_t, int32_t*, int16_t*, int16_t*) { return false; }

void PlatformMemoryHook() {}

int CompareEdgeKeys(const void* a, const void* b) {
  float ka, kb;
  // The key lies 4 bytes into the record; memcpy reads it without needing alignment. Keys 1.5 and
  // 2.0 give -1.
  std::memcpy(&ka, static_cast<const unsigned char*>(a) + 4, sizeof ka);
  std::memcpy(&kb, static_cast<const unsigned char*>(b) + 4, sizeof kb);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}
