/*
 * Stores a window's icon id, colour id and two flag bits, read from resources or passed in, and
 * keeps a private list of the windows that carry menus. After a flag or colour change DrawFrame
 * sends the window's definition procedure a draw message, so the frame shows the new state.
 * NewMenuWindow makes an ordinary window, takes it out of the window list and chains it onto
 * gMenuWindows; DisposeMenuWindow unchains it before the window is disposed of.
 */
#include "toolkit/windows/IxelWindowSettings.h"

#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/platform/PlatformSystem.h"

namespace {

constexpr int16_t kMenuWindowDefinition = 6;
constexpr int16_t kDrawFrameMessage = 0;

// Stays across resets: the menu windows belong to their menus.
WindowPtr gMenuWindows = nullptr;

// The low four bits of procID go to the procedure as its variant; a window without a procedure is
// skipped.
void DrawFrame(WindowPtr window) {
  if (window->defProc != nullptr)
    window->defProc(static_cast<int16_t>(window->procID & 0x0F), window, kDrawFrameMessage, 0);
}

// Big-endian i16 at the start of a resource; false when it is missing or too short.
bool ReadResourceInt16(ResType type, int16_t id, int16_t* value) {
  // Joining the bytes by hand keeps the result independent of the host's byte order: FF FE gives
  // -2. On failure value is not written.
  Handle h = GetResource(type, id);
  if (h == nullptr) return false;
  bool ok = *h != nullptr && IxelGetHandleSize(h) >= 2;
  if (ok) {
    auto* p = reinterpret_cast<const unsigned char*>(*h);
    *value = static_cast<int16_t>(p[0] << 8 | p[1]);
  }
  ReleaseResource(h);
  return ok;
}

void SetFlags(WindowPtr window, bool appearance, bool frame) {
  // The appearance bit is the frame's collapse box, the frame bit the window menu's lock
  // on reordering.
  if (appearance)
    window->frameFlags |= kFrameCollapseBox;
  else
    window->frameFlags &= ~kFrameCollapseBox;
  if (frame)
    window->trackState |= kTrackNoReorder;
  else
    window->trackState &= static_cast<uint8_t>(~kTrackNoReorder);
}

}  // namespace

void LoadWindowThemeIds(WindowPtr window, int16_t resourceId) {
  if (window == nullptr) return;
  int16_t value;
  // value is set only when the read succeeds; otherwise the sentinel replaces any id left from
  // earlier.
  SetWindowThemeIconId(window,
                       ReadResourceInt16(FourCC("wicn"), resourceId, &value) ? value : kNoThemeIconId);
  SetWindowThemeColorId(
      window, ReadResourceInt16(FourCC("wcic"), resourceId, &value) ? value : kNoThemeColorId);
}

void LoadWindowFlags(WindowPtr window, int16_t resourceId) {
  if (window == nullptr) return;
  Handle h = GetResource(FourCC("wwnd"), resourceId);
  // Byte 0 gives the appearance flag and byte 2 the frame flag. An empty resource turns both off;
  // only a missing or unloaded one falls back to goAwayFlag.
  if (h != nullptr && *h != nullptr) {
    int32_t size = IxelGetHandleSize(h);
    auto* p = reinterpret_cast<const unsigned char*>(*h);
    SetFlags(window, size > 0 && p[0] != 0, size > 2 && p[2] != 0);
  } else {
    SetFlags(window, window->goAwayFlag != 0, false);
  }
  if (h != nullptr) ReleaseResource(h);
  DrawFrame(window);
}

void SetWindowThemeIconId(WindowPtr window, int16_t id) {
  // The icon id lives in windowMenuID and, unlike the colour id, is stored without redrawing the
  // frame.
  if (window != nullptr) window->windowMenuID = id;
}

void SetWindowThemeColorId(WindowPtr window, int16_t id) {
  if (window == nullptr) return;
  window->titleIconID = id;
  DrawFrame(window);
}

void SetWindowFlags40(WindowPtr window, Boolean appearance, Boolean frame) {
  if (window == nullptr) return;
  SetFlags(window, appearance != 0, frame != 0);
  DrawFrame(window);
}

void ZoomIfNotZoomed(WindowPtr window) {
  if (window != nullptr && (window->frameFlags & kFrameZoomed) == 0) ZoomWindow(window);
}

void UnzoomIfZoomed(WindowPtr window) {
  if (window != nullptr && (window->frameFlags & kFrameZoomed) != 0) ZoomWindow(window);
}

WindowPtr NewMenuWindow(const Rect* bounds, void*, int16_t windowClass) {
  GrafPtr savedPort;
  GetPort(&savedPort);
  WindowPtr behind = kInFront;
  WindowPtr first = GetWindowListHead();
  // Documents make the ordinary layer; every other class lies in front of them.
  auto layer = [](WindowPtr w) { return w->windowClass == kDocumentClass ? 0 : 1; };
  // If the head is a document, behind becomes the last of the unbroken run of documents that
  // starts there.
  if (first != nullptr && layer(first) == 0) {
    behind = first;
    while (behind->nextWindow != nullptr && layer(behind->nextWindow) == 0)
      behind = behind->nextWindow;
  }
  WindowPtr window = NewWindow(nullptr, bounds, "", false, kMenuWindowDefinition, behind, false, nullptr);
  if (window == nullptr) return nullptr;
  IxelSetWindowClass(window, windowClass);
  SetPort(&window->port);
  // Both lists link through nextWindow, so the window must leave the first before it joins the
  // second.
  UnlinkWindowFromList(window);
  window->nextWindow = gMenuWindows;
  gMenuWindows = window;
  WindowListChanged();
  DrawFrame(window);
  if (window->visible) IxelShowWindow(window);
  SetPort(savedPort);
  return window;
}

void DisposeMenuWindow(WindowPtr window) {
  if (window == nullptr) return;
  ShowHide(window, false);
  // link addresses the pointer that leads to the window, so the head needs no special case.
  // Unlinking after DisposeWindow would read a freed record.
  WindowPtr* link = &gMenuWindows;
  while (*link != nullptr && *link != window) link = &(*link)->nextWindow;
  if (*link == window) *link = window->nextWindow;
  window->nextWindow = nullptr;
  WindowListChanged();
  DisposeWindow(window);
}

WindowPtr FirstMenuWindow() { return gMenuWindows; }

WindowPtr GetDrawerParent(WindowPtr window) {
  if (window == nullptr || window->properties == nullptr) return nullptr;
  WindowPtr parent = nullptr;
  // The item holds the pointer itself, so its size is that of a WindowPtr.
  int32_t size = static_cast<int32_t>(sizeof parent);
  static_assert(sizeof(WindowPtr) == 8);
  if (GetCollectionItem(window->properties, FourCC("drwr"), FourCC("fthr"), &size, &parent) !=
      noErr)
    return nullptr;
  return parent;
}

Boolean ChooseFontDialog(char* fontName, int16_t* fontSize, int16_t* fontStyle) {
  return RunFontChooser(fontName, fontSize, fontStyle);
}

void WindowSettingsDialogHook(WindowPtr) {}
