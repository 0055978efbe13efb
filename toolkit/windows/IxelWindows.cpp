#include "toolkit/windows/IxelWindows.h"

#include <cstring>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindowSettings.h"
#include "toolkit/x11/IxelWindowShadow.h"

namespace {

WindowPtr gWindowList = nullptr;


}  // namespace


WindowPtr FrontWindow() { return gWindowList; }

WindowPtr NewWindow(void* storage, const Rect* bounds, ConstStringPtr, Boolean visible,
                    int16_t procId, WindowPtr behind, Boolean goAwayFlag, int32_t refCon) {
  WindowPtr window = static_cast<WindowPtr>(storage);
  bool owns = false;
  if (window == nullptr) {
    window = reinterpret_cast<WindowPtr>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(IxelWindowRecord)), FourCC("wind")));
    if (window == nullptr) return nullptr;
    owns = true;
  } else {
    memset(window, 0, sizeof *window);
  }
  window->ownsStorage = owns;
  if (bounds != nullptr) window->port.portRect = *bounds;
  window->visible = visible;
  window->goAwayFlag = goAwayFlag;
  window->procId = procId;
  window->refCon = refCon;
  SetWindowThemeIconId(window, kNoThemeIconId);
  SetWindowThemeColorId(window, kNoThemeColorId);
  if (behind == reinterpret_cast<WindowPtr>(-1) || gWindowList == nullptr) {
    window->nextWindow = gWindowList;
    gWindowList = window;
  } else {
    WindowPtr after = gWindowList;
    if (behind == nullptr) {
      while (after->nextWindow != nullptr) after = after->nextWindow;
    } else {
      while (after != behind && after->nextWindow != nullptr) after = after->nextWindow;
    }
    window->nextWindow = after->nextWindow;
    after->nextWindow = window;
  }
  return window;
}

void UnlinkWindowFromList(WindowPtr window) {
  WindowPtr* link = &gWindowList;
  while (*link != nullptr && *link != window) link = &(*link)->nextWindow;
  if (*link == window && window != nullptr) {
    *link = window->nextWindow;
    window->nextWindow = nullptr;
  }
}

void DisposeWindow(WindowPtr window) {
  if (window == nullptr) return;
  KillControls(window);
  UnlinkWindowFromList(window);
  DisposeWindowShadow(window);
  ClosePort(&window->port);  // a current window port stops being current
  DisposeRgn(window->updateRgn);
  DisposeCollection(window->properties);
  if (window->ownsStorage) IxelDisposePtr(reinterpret_cast<Ptr>(window));
}

void ShowHide(WindowPtr window, Boolean show) {
  if (window != nullptr) window->visible = show;
}

void IxelShowWindow(WindowPtr window) { ShowHide(window, true); }

void ZoomWindow(WindowPtr window) {
  if (window != nullptr) window->stateFlags ^= kWindowZoomedFlag;
}

void SetWindowUpdateRect(WindowPtr window, const Rect* rect) {
  if (window == nullptr) return;
  if (window->updateRgn == nullptr) {
    window->updateRgn = NewRgn();
    if (window->updateRgn == nullptr) return;
  }
  if (rect != nullptr) RectRgn(window->updateRgn, rect);
  else SetEmptyRgn(window->updateRgn);
}

void RunDeferredEventCallbacks() {}

int16_t IdleNullEvent(EventRecord*) { return 0; }

