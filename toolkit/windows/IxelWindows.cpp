/*
 * Keeps the list of toolkit windows and handles their stacking by class, highlighting, visibility,
 * creation, closing, hit testing and update regions. The list runs from front to back with lower
 * class numbers first, and BringToFront and IxelSendBehind rely on that order when they place a
 * window among its peers. A new window gets its port and regions first, then its definition
 * procedure is initialised, then IxelSetWindowClass lists it, and only then is it shown and
 * activated. Frame drawing and hit testing go through the definition procedure. Invalidation acts
 * on the window whose port is current, so callers set the port first.
 */
#include "toolkit/windows/IxelWindows.h"

#include <cstdio>
#include <cstring>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/ApplicationName.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelEmbedded.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindowSettings.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"
#include "toolkit/windows/IxelWindowShadow.h"

namespace {

// Stays across resets: the windows belong to whoever opened them.
WindowPtr gWindowList = nullptr;
// Stays across resets: counts the changes of which windows are listed (either list), for
// lookups by port, and never goes back.
uint32_t gWindowListGeneration = 1;
WindowPtr gRootWindow = nullptr;
PortRecord gWMgrPort;
bool gWMgrPortOpen = false;
RgnHandle gSavedVis = nullptr;  // visible region kept while an update is open
WindowPtr gUpdating = nullptr;

// The last windows whose highlight was switched on and off. CloseWindow clears a pointer to the
// window it closes, so neither one outlives its record.
struct HiliteState {
  WindowPtr lastHilited = nullptr;
  WindowPtr lastUnhilited = nullptr;
};
HiliteState gHilite;
void ResetHiliteState() { gHilite = HiliteState{}; }
[[maybe_unused]] const bool kHiliteStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetHiliteState);

constexpr int16_t kDefaultWindowMenu = static_cast<int16_t>(55537);
constexpr int16_t kDefaultTitleIcon = static_cast<int16_t>(55539);
constexpr uint16_t kDefaultGrey = 0xC000;

// Classes 103 and 104 sort together.
int32_t SortClass(int32_t c) { return c == kMovableModalClass ? kModalClass : c; }

int16_t CallDef(WindowPtr w, int16_t message, int32_t param) {
  // Without a definition procedure the answer is 0, which FindWindow takes as a miss. The
  // procedure receives the low four bits of procID: 1057 is 0x421, so it gets 1.
  if (w == nullptr || w->defProc == nullptr) return 0;
  return w->defProc(static_cast<int16_t>(w->procID & 0x0F), w, message, param);
}

void DrawFrame(WindowPtr w) { CallDef(w, kWindowDrawMsg, 0); }

WindowPtr WindowOfPort(const PortRecord* port) {
  if (port == nullptr) return nullptr;
  for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow)
    if (&w->port == port) return w;
  return nullptr;
}

// Null for the head and also for a window that is not listed; LinkWindowBehind reads null as the
// front of the list.
WindowPtr PreviousOf(WindowPtr window) {
  for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow)
    if (w->nextWindow == window) return w;
  return nullptr;
}

WindowPtr FirstVisible() {
  for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow)
    if (w->visible) return w;
  return nullptr;
}

void SetHilite(WindowPtr w, bool on) {
  if (w == nullptr || (w->hilited != 0) == on) return;
  HiliteWindow(w, on);
}

// Restack on the platform side and keep drawers behind their parents.
void AfterReorder(WindowPtr w) {
  WindowOrderBackend(w, PreviousOf(w));
  RelinkDrawerWindow(w);
}

// Places the port at the global rectangle: local (0, 0) at its top-left, clip wide open.
void PlacePort(PortRecord* port, const Rect* r) {
  // The size moves into portRect and the place into globalOrigin: {50, 40, 250, 340} gives
  // portRect {0, 0, 200, 300} and origin v 50, h 40. The regions are rewritten in place, so
  // InvalidateDrawClip has to follow.
  port->portRect = Rect{0, 0, static_cast<int16_t>(r->bottom - r->top), static_cast<int16_t>(r->right - r->left)};
  port->bounds = port->portRect;
  port->globalOrigin = Point{r->top, r->left};
  if (port->visRgn) RectRgn(port->visRgn, &port->portRect);
  if (port->clipRgn) SetRectRgn(port->clipRgn, -32767, -32767, 32767, 32767);
  InvalidateDrawClip();
}

void StoreTitleUTF8(WindowPtr w, const char* utf8, int32_t length) {
  // Leaves room for the terminator in 256 bytes. If a three-byte character starts at byte 254, the
  // cut at 255 lands on its second byte and the length goes back to 254, dropping the character
  // whole.
  if (length > 255) length = 255;
  // A cut never leaves half a UTF-8 sequence at the end.
  while (length > 0 && length < static_cast<int32_t>(std::strlen(utf8)) &&
         (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
    --length;
  std::memcpy(w->title, utf8, static_cast<size_t>(length));
  w->title[length] = '\0';
}

void StoreTitle(WindowPtr w, const char* text) {
  w->title[0] = '\0';
  if (text == nullptr) return;
  int32_t n = static_cast<int32_t>(std::strlen(text));
  int32_t produced = 0;
  char* utf8 = n > 0 ? (IsLanguageJapanese() ? ShiftJISToUTF8(text, 0, n, &produced)
                                             : TextToUTF8(text, 0, n, &produced))
                     : nullptr;
  if (utf8 == nullptr) return;
  // StoreTitleUTF8 measures its input with strlen, so the converted bytes are copied here and
  // terminated before the conversion buffer is released. Cutting at 1023 loses nothing, as a title
  // keeps at most 255 bytes.
  char copy[1024];
  int32_t keep = produced < static_cast<int32_t>(sizeof copy) - 1 ? produced : static_cast<int32_t>(sizeof copy) - 1;
  std::memcpy(copy, utf8, static_cast<size_t>(keep));
  copy[keep] = '\0';
  ReleaseConvertedString(utf8);
  StoreTitleUTF8(w, copy, keep);
}

void FreeRegion(RgnHandle* r) {
  if (*r != nullptr) DisposeRgn(*r);
  *r = nullptr;
}

// Undoes a creation that could not finish: regions, collections, port and record.
void AbandonNewWindow(WindowPtr w, bool owns, PortRecord* saved) {
  FreeRegion(&w->structureRegion);
  FreeRegion(&w->contentRegion);
  FreeRegion(&w->updateRegion);
  DisposeCollection(w->properties);
  DisposeCollection(w->windowProperties);
  // The port is closed before the saved one is restored, so the current port does not stay on a
  // dead record. Storage supplied by the caller is left to the caller.
  ClosePort(&w->port);
  if (owns) IxelDisposePtr(reinterpret_cast<Ptr>(w));
  SetPort(saved);
}

bool ClassIsAlertOrModal(int32_t c) { return c >= kAlertClass && c <= kMovableModalClass; }

}  // namespace

// ---- The list --------------------------------------------------------------------------------

WindowPtr GetWindowListHead() { return gWindowList; }

uint32_t WindowListGeneration() { return gWindowListGeneration; }
void WindowListChanged() { ++gWindowListGeneration; }

WindowPtr FrontWindow() { return FirstVisible(); }

Boolean IsWindowInList(WindowPtr window) {
  for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow)
    if (w == window) return true;
  return false;
}

void UnlinkWindowFromList(WindowPtr window) {
  if (window == nullptr) return;
  ++gWindowListGeneration;
  // Walks the links rather than the windows, so removing the head needs no special case.
  // nextWindow is cleared only if the window was found.
  WindowPtr* link = &gWindowList;
  while (*link != nullptr && *link != window) link = &(*link)->nextWindow;
  if (*link == window) {
    *link = window->nextWindow;
    window->nextWindow = nullptr;
  }
}

void RemoveWindowFromList(WindowPtr window) { UnlinkWindowFromList(window); }

// The window must be unlinked first: linking it twice would cut off part of the list or close it
// into a loop. A null after makes it the head.
void LinkWindowBehind(WindowPtr window, WindowPtr after) {
  if (window == nullptr) return;
  ++gWindowListGeneration;
  if (after == nullptr) {
    window->nextWindow = gWindowList;
    gWindowList = window;
  } else {
    window->nextWindow = after->nextWindow;
    after->nextWindow = window;
  }
}

int32_t WindowClassOfProcID(int16_t procID) {
  if (procID >= 1 && procID <= 3) return kModalClass;
  if (procID == 5) return kMovableModalClass;
  if (procID == 6) return kMenuPaneClass;
  if (procID == 7) return kAlertClass;
  if (procID == 20) return kDrawerClass;
  // Only odd numbers from 1057 to 1087 are floating: 1059 is, while 1058 falls through to the
  // document class, like other numbers not listed here.
  if (procID >= 1057 && procID <= 1087 && (procID & 1)) return kFloatingClass;
  return kDocumentClass;
}

// The front reached here is that of the window's own class: windows of a lower class stay ahead.
// For a drawer the listed parent is raised instead, and RelinkDrawerWindow deals with the drawer.
void BringToFront(WindowPtr window) {
  if (window == nullptr) return;
  if (window->windowClass == kDrawerClass) {
    WindowPtr parent = GetDrawerParent(window);
    if (parent != nullptr && parent != window && IsWindowInList(parent)) {
      BringToFront(parent);
      return;
    }
  }
  if (gWindowList == window) {
    RelinkDrawerWindow(window);
    return;
  }
  UnlinkWindowFromList(window);
  const int32_t k = window->windowClass;
  WindowPtr before = nullptr;  // the window w goes in front of
  for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow) {
    // Finds the first window whose class does not come before this one. With list classes 101,
    // 103, 103, 106 a window of class 103 goes between 101 and the first 103. Movable modal
    // windows have their own test because SortClass turns 104 into 103, which is below k, so the
    // general test would pass over their peers.
    bool stop = k == kMovableModalClass ? (w->windowClass == kMovableModalClass || w->windowClass > kAlertClassToo)
                                        : SortClass(w->windowClass) >= k;
    if (stop) {
      before = w;
      break;
    }
  }
  if (before == nullptr) {
    WindowPtr last = gWindowList;
    while (last != nullptr && last->nextWindow != nullptr) last = last->nextWindow;
    LinkWindowBehind(window, last);
  } else {
    LinkWindowBehind(window, PreviousOf(before));
  }
  AfterReorder(window);
}

void IxelSendBehind(WindowPtr window, WindowPtr behind) {
  if (window == nullptr) return;
  const int32_t k = SortClass(window->windowClass);
  bool unhilited = false;
  // The highlight is taken off before the move and given out again at the end, to the window that
  // then heads the class or back to this one. Floating windows keep theirs.
  if (window->hilited && window->windowClass != kFloatingClass) {
    HiliteWindow(window, false);
    unhilited = true;
  }
  UnlinkWindowFromList(window);
  if (behind == window) behind = nullptr;
  if (gWindowList == nullptr) {
    gWindowList = window;
    ++gWindowListGeneration;
    if (unhilited) HiliteWindow(window, true);
    AfterReorder(window);
    return;
  }
  // One pass notes the first and last window of the same class, the last one of a lower class, and
  // where behind stands. With A of class 101 and B and C of class 106, a window of class 106 sent
  // behind A lands before B, sent behind B it lands between B and C, and with null it lands after
  // C.
  WindowPtr first = nullptr, last = nullptr, lastLower = nullptr;
  bool behindInFront = false, behindInBand = false;
  for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow) {
    int32_t c = SortClass(w->windowClass);
    if (c == k) {
      if (first == nullptr) first = w;
      last = w;
      if (w == behind) behindInBand = true;
    } else if (c < k) {
      lastLower = w;
      if (w == behind) behindInFront = true;
    }
  }
  if (behindInFront) {
    LinkWindowBehind(window, first != nullptr ? PreviousOf(first) : lastLower);
  } else if (behindInBand) {
    LinkWindowBehind(window, behind);
  } else {
    LinkWindowBehind(window, last != nullptr ? last : lastLower);
  }
  if (unhilited) {
    if (!behindInFront) {
      WindowPtr head = nullptr;
      for (WindowPtr w = gWindowList; w != nullptr && head == nullptr; w = w->nextWindow)
        if (SortClass(w->windowClass) == k) head = w;
      if (head != nullptr && !head->hilited) HiliteWindow(head, true);
    } else {
      HiliteWindow(window, true);
    }
  }
  AfterReorder(window);
}

void SendBehind(WindowPtr window, WindowPtr behind) {
  if (window == nullptr || window == behind) return;
  if (behind != nullptr && behind->nextWindow == window) return;
  IxelSendBehind(window, behind);
}

void IxelSetWindowClass(WindowPtr window, int32_t windowClass) {
  if (window == nullptr) return;
  const int32_t old = window->windowClass;
  window->windowClass = windowClass;
  ApplyWindowClassSettings(window);
  const bool listed = IsWindowInList(window);
  if (listed && old == windowClass) return;
  // A window not yet listed enters the list here, which is how a new window gets in. A raised
  // class number puts it behind its new peers, a lowered one ahead of them, and an unchanged one
  // leaves the order alone.
  if (!listed || windowClass > old) {
    UnlinkWindowFromList(window);
    if (gWindowList == nullptr) {
      gWindowList = window;
      ++gWindowListGeneration;
    } else {
      IxelSendBehind(window, nullptr);
    }
  } else {
    BringToFront(window);
  }
}

// ---- Highlight and activation ---------------------------------------------------------------

void HiliteWindow(WindowPtr window, Boolean hilite) {
  if (window == nullptr) return;
  const uint8_t flag = hilite ? 1 : 0;
  // This test also ends the recursion below: hilited is stored before the floating windows are
  // highlighted, and each of those stops here when it comes up again.
  if (window->hilited == flag) return;
  PortRecord* saved = CurrentPort();
  SetPort(&window->port);
  window->hilited = flag;
  DrawFrame(window);
  if (flag)
    gHilite.lastHilited = window;
  else
    gHilite.lastUnhilited = window;
  SetPort(saved);
  if (flag && window->windowClass > kMovableModalClass) {
    // The loop may stop at the first class above floating because the list is in class order.
    // Floating windows take on the highlight together with the window that has just received it.
    for (WindowPtr w = gWindowList; w != nullptr && w->windowClass <= kFloatingClass; w = w->nextWindow)
      if (w->windowClass == kFloatingClass) SetHilite(w, true);
  }
}

WindowPtr GetLastHilitedWindow() { return gHilite.lastHilited; }
WindowPtr GetLastUnhilitedWindow() { return gHilite.lastUnhilited; }

void IxelActivateWindow(WindowPtr window) {
  SetPlatformFocusStub(window != nullptr ? window->platformWindow : nullptr);
  if (window == nullptr) return;
  const int32_t k = window->windowClass;
  // An alert or modal window takes the highlight from all the others, floating ones included. A
  // floating window leaves documents as they are, and a document takes it from the other documents
  // while floating windows are highlighted with it.
  if (ClassIsAlertOrModal(k)) {
    SetHilite(window, true);
    for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow)
      if (w != window) SetHilite(w, false);
  } else if (k == kFloatingClass) {
    for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow)
      if (w->windowClass == kFloatingClass) SetHilite(w, true);
  } else if (k == kDocumentClass) {
    for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow) {
      if (w->windowClass >= kDocumentClass) SetHilite(w, w == window);
      else if (w->windowClass == kFloatingClass) SetHilite(w, true);
    }
  } else {
    SetHilite(window, true);
  }
  // Comes after the loops because it relinks the list they walk.
  BringToFront(window);
}

void IxelSelectWindow(WindowPtr window) {
  if (window != nullptr) IxelActivateWindow(window);
}

void ReactivateFrontWindow() {
  for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow)
    if (w->visible && (w->windowKind == kUserKind || w->windowKind == kDialogKind)) WindowOrderBackend(w, nullptr);
  WindowPtr front = FirstVisible();
  if (front != nullptr) IxelActivateWindow(front);
}

// ---- Showing and hiding ---------------------------------------------------------------------

void ShowHide(WindowPtr window, Boolean show) {
  if (window == nullptr) return;
  const uint8_t flag = show ? 1 : 0;
  if (window->visible != flag) {
    BeginPlatformChange(window);
    if (flag) {
      PortRecord* saved = CurrentPort();
      SetPort(&window->port);
      // The whole content is invalidated before the window appears, so its first update can cover
      // all of it.
      InvalRect(&window->port.portRect);
      SetPort(saved);
      window->visible = 1;
      // On showing, the flag is set before the backend call, and on hiding it is cleared after it,
      // so visible reads 1 during both.
      ShowHideWindowBackend(window, true);
    } else {
      ShowHideWindowBackend(window, false);
      window->visible = 0;
    }
    EndPlatformChange(window);
  }
  RelinkDrawerWindow(window);
  CompositeWindowsIfNeeded();
  InvalWindowFrame(window);
}

void IxelShowWindow(WindowPtr window) {
  if (window == nullptr || window->visible) return;
  // A window that comes in front of every visible one, or floats, is activated once shown: it
  // is shown active, its frame drawn once.
  bool devant = true;
  for (WindowPtr w = gWindowList; w != nullptr && w != window && devant; w = w->nextWindow) devant = !w->visible;
  if ((devant || window->windowClass == kFloatingClass) && !window->hilited) {
    // Set by hand, since HiliteWindow would draw the frame now. IxelActivateWindow below finds the
    // flag already set and does not draw the frame for it again.
    window->hilited = 1;
    gHilite.lastHilited = window;
  }
  ShowHide(window, true);
  if (FirstVisible() == window || window->windowClass == kFloatingClass) IxelActivateWindow(window);
}

void HideWindow(WindowPtr window) {
  if (window == nullptr) return;
  ClearHoverForWindow(window);
  if (!window->visible) return;
  if (FirstVisible() == window && window->nextWindow != nullptr) IxelActivateWindow(window->nextWindow);
  ShowHide(window, false);
}

void ShowHideFloatingWindows(Boolean show) {
  for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow)
    if (w->windowClass == kFloatingClass) ShowHide(w, show);
}

// ---- Creation ---------------------------------------------------------------------------

WindowPtr IxelNewWindow(void* storage, const Rect* boundsIn, const char* title, Boolean visible, int16_t procID,
                        WindowPtr behind, Boolean goAwayFlag, void* refCon, int16_t windowKind) {
  Rect bounds = boundsIn != nullptr ? *boundsIn : Rect{0, 0, 0, 0};
  if (bounds.right < bounds.left || bounds.bottom < bounds.top) bounds.right = bounds.left, bounds.bottom = bounds.top;
  // Widths above 8191 become 8192: 0 to 10000 ends up as 0 to 8192. The subtraction is done in 32
  // bits so that edges far apart do not wrap.
  if (static_cast<int32_t>(bounds.right) - bounds.left > 8191) bounds.right = static_cast<int16_t>(bounds.left + 8192);

  WindowPtr w = static_cast<WindowPtr>(storage);
  bool owns = false;
  if (w == nullptr) {
    w = reinterpret_cast<WindowPtr>(IxelNewPtrClear(static_cast<int32_t>(sizeof(IxelWindowRecord)), FourCC("aas1")));
    if (w == nullptr) return nullptr;
    owns = true;
  } else {
    std::memset(w, 0, sizeof *w);
  }
  w->ownsStorage = owns;

  PortRecord* saved = CurrentPort();
  OpenPort(&w->port);
  w->port.depth = 32;
  TextFont(1);
  w->goAwayFlag = goAwayFlag ? 1 : 0;
  w->visible = 0;
  w->refCon = refCon;
  PlacePort(&w->port, &bounds);
  w->structureRegion = NewRgn();
  w->contentRegion = NewRgn();
  w->updateRegion = NewRgn();
  w->properties = NewCollection();
  w->windowProperties = NewCollection();
  if (!w->port.visRgn || !w->structureRegion || !w->contentRegion || !w->updateRegion || !w->properties ||
      !w->windowProperties) {
    AbandonNewWindow(w, owns, saved);
    return nullptr;
  }
  w->procID = procID;
  StoreTitle(w, title);
  w->colourIndex = IsDarkMode() ? 33 : 30;
  w->backgroundColour = RGBColor{kDefaultGrey, kDefaultGrey, kDefaultGrey};
  RGBBackColor(&w->backgroundColour);
  w->windowMenuID = kDefaultWindowMenu;
  w->titleIconID = kDefaultTitleIcon;
  w->defProc = StandardWindowDefProc;
  w->windowKind = windowKind;
  // Order matters: the definition procedure is initialised before it is asked for regions, and
  // both come before the window enters the list.
  CallDef(w, kWindowInitMsg, procID);
  CallDef(w, kWindowRegionsMsg, 0);
  IxelSetWindowClass(w, WindowClassOfProcID(procID));
  if (!IsEmbeddedMode() && NewWindowBackend(w, &bounds, behind) != noErr) {
    // No backing store for the frame and content: nothing is left behind.
    UnlinkWindowFromList(w);
    // Sent while the regions and the port still exist; AbandonNewWindow frees them next.
    CallDef(w, kWindowDisposeMsg, 0);
    AbandonNewWindow(w, owns, saved);
    return nullptr;
  }
  SetPort(&w->port);
  ApplyWindowBackground(w);
  EraseRect(&w->port.portRect);
  if (IsEmbeddedMode()) {
    w->visible = visible ? 1 : 0;
  } else {
    // IxelSetWindowClass has listed the window at the back of its class; this moves it to the
    // place asked for. Nothing happens when it already follows behind, and a null behind means
    // last in its class.
    if (behind == kInFront || gWindowList == w) BringToFront(w);
    else if (behind != w && (behind == nullptr || behind->nextWindow != w)) IxelSendBehind(w, behind);
    if (visible) {
      ShowHide(w, true);
      IxelSelectWindow(w);
    }
  }
  SetPort(saved);
  DrawFrame(w);
  return w;
}

WindowPtr NewWindow(void* storage, const Rect* bounds, const char* title, Boolean visible, int16_t procID,
                    WindowPtr behind, Boolean goAwayFlag, void* refCon) {
  return IxelNewWindow(storage, bounds, title, visible, procID, behind, goAwayFlag, refCon, kUserKind);
}

WindowPtr NewCWindow(void* storage, const Rect* bounds, const char* title, Boolean visible, int16_t procID,
                     WindowPtr behind, Boolean goAwayFlag, void* refCon) {
  WindowPtr w = NewWindow(storage, bounds, title, visible, procID, behind, goAwayFlag, refCon);
  if (w != nullptr) w->port.pixelMapFlag = 1;
  return w;
}

WindowPtr CreateNewWindow(const Rect* bounds, int16_t procID, Boolean visible, int32_t windowClass) {
  WindowPtr w = NewCWindow(nullptr, bounds, "", visible, procID, kInFront, false, nullptr);
  if (w != nullptr) IxelSetWindowClass(w, windowClass);
  return w;
}

namespace {

// Resource data is big-endian whatever the machine: bytes 0x01 0x2C give 300.
uint16_t Be16(const unsigned char* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void ApplyColourTable(WindowPtr w, int16_t id) {
  Handle h = GetResource(FourCC("wctb"), id);
  if (h == nullptr) return;
  // Sixteen bytes are the 8-byte table header, the first entry's 2-byte value and its red, green
  // and blue, which sit at 10, 12 and 14.
  if (*h != nullptr && IxelGetHandleSize(h) >= 16) {
    auto* p = reinterpret_cast<const unsigned char*>(*h);
    RGBColor c{Be16(p + 10), Be16(p + 12), Be16(p + 14)};
    // A colour with all three parts above 64999 is treated as white and takes the default grey
    // instead: 65535 in each part becomes 0xC000 in each.
    if (c.red > 64999 && c.green > 64999 && c.blue > 64999) c = RGBColor{kDefaultGrey, kDefaultGrey, kDefaultGrey};
    SetWindowBackgroundRGB(w, &c);
  }
  ReleaseResource(h);
}

void ApplyWindowFlagsResource(WindowPtr w, int16_t id) {
  Handle h = GetResource(FourCC("wwnd"), id);
  if (h == nullptr) return;
  if (*h != nullptr) {
    int32_t size = IxelGetHandleSize(h);
    auto* p = reinterpret_cast<const unsigned char*>(*h);
    // Each flag is read only if the resource is long enough to hold its byte. A zero byte leaves
    // the window's flag as it was.
    if (size > 0 && p[0] != 0) w->frameFlags |= kFrameCollapseBox;
    if (size > 2 && p[2] != 0) w->trackState |= kTrackNoReorder;
  }
  ReleaseResource(h);
}

}  // namespace

WindowPtr GetNewWindow(int16_t id, void* storage, WindowPtr behind) {
  Handle h = GetResource(FourCC("WIND"), id);
  if (h == nullptr) return nullptr;
  int32_t size = *h != nullptr ? IxelGetHandleSize(h) : 0;
  // Nineteen bytes are the fixed part, ending in the title's length byte at 18. Anything shorter
  // gives null, the same as no resource.
  if (size < 19) {
    ReleaseResource(h);
    return nullptr;
  }
  auto* p = reinterpret_cast<const unsigned char*>(*h);
  Rect bounds{static_cast<int16_t>(Be16(p)), static_cast<int16_t>(Be16(p + 2)), static_cast<int16_t>(Be16(p + 4)),
              static_cast<int16_t>(Be16(p + 6))};
  int16_t procID = static_cast<int16_t>(Be16(p + 8));
  Boolean visible = p[10] != 0, goAway = p[12] != 0;
  uintptr_t refCon = static_cast<uint32_t>(Be16(p + 14)) << 16 | Be16(p + 16);
  // The title length is held to the bytes the resource has.
  int32_t length = p[18];
  // With 25 bytes in all and a stated length of 10, only 6 are copied. A length byte is at most
  // 255, so title has room for the terminator.
  if (length > size - 19) length = size - 19;
  char title[256];
  std::memcpy(title, p + 19, static_cast<size_t>(length));
  title[length] = '\0';
  ReleaseResource(h);
  WindowPtr w = IxelNewWindow(storage, &bounds, title, visible, procID, behind, goAway,
                              reinterpret_cast<void*>(refCon), kUserKind);
  if (w == nullptr) return nullptr;
  ApplyColourTable(w, id);
  LoadWindowThemeIds(w, id);
  ApplyWindowFlagsResource(w, id);
  DrawFrame(w);
  return w;
}

WindowPtr GetNewCWindow(int16_t id, void* storage, WindowPtr behind) {
  WindowPtr w = GetNewWindow(id, storage, behind);
  if (w != nullptr) w->port.pixelMapFlag = 1;
  return w;
}

// ---- Closing ----------------------------------------------------------------------------

void CloseWindow(WindowPtr window) {
  // Releases what the window holds but not its record, which DisposeWindow frees if the toolkit
  // allocated it. Static pointers to the window are cleared first, so the calls that follow cannot
  // reach it through them.
  if (window == nullptr) return;
  if (gHilite.lastHilited == window) gHilite.lastHilited = nullptr;
  if (gHilite.lastUnhilited == window) gHilite.lastUnhilited = nullptr;
  if (gRootWindow == window) gRootWindow = nullptr;
  if (gUpdating == window) {
    // The saved region is dropped, not copied back, because the port it belongs to is about to
    // close.
    FreeRegion(&gSavedVis);
    gUpdating = nullptr;
  }
  InvalWindowFrame(window);
  CloseDrawersOf(window);
  if (window->visible) ShowHide(window, false);
  KillControlsOfClosingWindow(window);
  const bool wasHilited = window->hilited != 0;
  const int32_t k = window->windowClass;
  UnlinkWindowFromList(window);
  ++gWindowListGeneration;  // a window out of both lists (a menu pane) goes too
  CallDef(window, kWindowDisposeMsg, 0);
  // Runs after unlinking so that the search cannot find the closing window. The first visible
  // window that is not floating and has a nonzero class takes over.
  if (wasHilited && (ClassIsAlertOrModal(k) || k == kDocumentClass)) {
    for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow)
      if (w->visible && w->windowClass != kFloatingClass && w->windowClass != 0) {
        IxelActivateWindow(w);
        break;
      }
  }
  ClearHoverForWindow(window);
  RemoveDeferredEvents(window);
  FreeRegion(&window->structureRegion);
  FreeRegion(&window->contentRegion);
  FreeRegion(&window->updateRegion);
  DisposeWindowShadow(window);
  DisposeCollection(window->properties);
  DisposeCollection(window->windowProperties);
  window->properties = window->windowProperties = nullptr;
  ClosePort(&window->port);
  if (!IsEmbeddedMode()) DisposeWindowBackend(window);
}

void DisposeWindow(WindowPtr window) {
  if (window == nullptr) return;
  CloseWindow(window);
  // Only a record this module allocated is freed: caller storage may live anywhere.
  if (window->ownsStorage) IxelDisposePtr(reinterpret_cast<Ptr>(window));
}

// ---- Hit testing ------------------------------------------------------------------------

int16_t FindWindow(Point where, WindowPtr* window) {
  if (window != nullptr) *window = nullptr;
  if (PointInMenuBar(where)) return inMenuBar;
  // v goes in the high word and h in the low one. The unsigned casts keep a negative h from
  // spilling into v: v 50 and h -1 give 0x0032FFFF.
  const int32_t param = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(where.v)) << 16 |
                                             static_cast<uint16_t>(where.h));
  for (WindowPtr w = FirstVisible(); w != nullptr; w = w->nextWindow) {
    int16_t answer = CallDef(w, kWindowHitMsg, param);
    // Hit answers 1 to 8 become parts 3 to 10; any other answer lets the search go on to the next
    // window.
    if (answer >= 1 && answer <= 8) {
      if (window != nullptr) *window = w;
      return static_cast<int16_t>(answer + 2);
    }
  }
  return inNoWindow;
}

WindowPtr FindWindowAtPoint(Point where) {
  WindowPtr w = nullptr;
  int16_t part = FindWindow(where, &w);
  return part >= inContent ? w : nullptr;
}

WindowPtr FindWindowByStructure(Point where) {
  if (PointInMenuBar(where)) return nullptr;
  for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow) {
    if (!w->visible || w->structureRegion == nullptr) continue;
    Rect box = (*w->structureRegion)->rgnBBox;
    if (PtInRect(where, &box)) return w;
  }
  return nullptr;
}

// ---- Update regions -------------------------------------------------------------------

namespace {

// The region in the current port's bitmap coordinates, limited to the content and the
// visible region; null when the current port is no window.
WindowPtr PrepareUpdateArea(RgnHandle area) {
  WindowPtr w = WindowOfPort(CurrentPort());
  if (w == nullptr || w->updateRegion == nullptr) return nullptr;
  // Shifts port coordinates so that the corner of bounds becomes 0, 0: with bounds.left at -10, a
  // left edge of 5 becomes 15.
  OffsetRgn(area, static_cast<int16_t>(-w->port.bounds.left), static_cast<int16_t>(-w->port.bounds.top));
  return w;
}

// Adds to or removes from the current window's update region a rectangle or a region.
void EditUpdate(const Rect* r, RgnHandle rgn, bool add) {
  if (r == nullptr && rgn == nullptr) return;
  RgnHandle area = NewRgn();
  if (area == nullptr) return;
  if (r != nullptr) RectRgn(area, r);
  else CopyRgn(rgn, area);
  if (WindowPtr w = PrepareUpdateArea(area)) {
    // Only additions are clipped to the content and the visible region; removing something outside
    // the update region has no effect anyway.
    if (add) {
      if (w->contentRegion) SectRgn(area, w->contentRegion, area);
      if (w->port.visRgn) SectRgn(area, w->port.visRgn, area);
      UnionRgn(w->updateRegion, area, w->updateRegion);
    } else {
      DiffRgn(w->updateRegion, area, w->updateRegion);
    }
  }
  DisposeRgn(area);
}

}  // namespace

// These four act on the window that owns the current port and do nothing when the port belongs to
// no listed window.
void InvalRect(const Rect* r) { EditUpdate(r, nullptr, true); }
void InvalRgn(RgnHandle rgn) { EditUpdate(nullptr, rgn, true); }
void ValidRect(const Rect* r) { EditUpdate(r, nullptr, false); }
void ValidRgn(RgnHandle rgn) { EditUpdate(nullptr, rgn, false); }

void BeginUpdate(WindowPtr window) {
  // One update at a time.
  if (window == nullptr || gUpdating != nullptr || window->port.visRgn == nullptr) return;
  // gUpdating is set only once the copy exists, so a failed allocation leaves visRgn alone and
  // EndUpdate does nothing.
  gSavedVis = NewRgn();
  if (gSavedVis == nullptr) return;
  gUpdating = window;
  PortRecord& p = window->port;
  CopyRgn(p.visRgn, gSavedVis);
  // The difference between the port's and the bitmap's origin; visRgn is moved by it to meet
  // updateRegion and moved back afterwards. It is zero as long as PlacePort's layout stands.
  const int16_t dh = static_cast<int16_t>(p.portRect.left - p.bounds.left);
  const int16_t dv = static_cast<int16_t>(p.portRect.top - p.bounds.top);
  OffsetRgn(p.visRgn, dh, dv);
  SectRgn(p.visRgn, window->updateRegion, p.visRgn);
  OffsetRgn(p.visRgn, static_cast<int16_t>(-dh), static_cast<int16_t>(-dv));
  // Emptied here and not in EndUpdate, so anything invalidated while drawing is kept for the next
  // update.
  SetEmptyRgn(window->updateRegion);
  InvalidateDrawClip();
}

void EndUpdate(WindowPtr window) {
  if (window == nullptr || gUpdating != window) return;
  PortRecord* saved = CurrentPort();
  SetPort(&window->port);
  // Copied into the port's own region, whose handle stays the same, and then the saved one is
  // freed. A window without a matching BeginUpdate is turned away above.
  CopyRgn(gSavedVis, window->port.visRgn);
  FreeRegion(&gSavedVis);
  gUpdating = nullptr;
  InvalidateDrawClip();
  SetPort(saved);
}

void SetWindowUpdateRect(WindowPtr window, const Rect* rect) {
  if (window == nullptr || window->updateRegion == nullptr) return;
  if (rect != nullptr) RectRgn(window->updateRegion, rect);
  else SetEmptyRgn(window->updateRegion);
}

// ---- Titles, background, flags ------------------------------------------------------------

// Least form: the platform title hook is empty (toolkit windows have no X window of their own).
void SetWTitleUTF8(WindowPtr window, const char* utf8) {
  if (window == nullptr) return;
  if (utf8 == nullptr) utf8 = "";
  StoreTitleUTF8(window, utf8, static_cast<int32_t>(std::strlen(utf8)));
  PortRecord* saved = CurrentPort();
  SetPort(&window->port);
  DrawFrame(window);
  SetPort(saved);
}

// Least form: the platform title hook is empty (toolkit windows have no X window of their own).
void SetWTitleCFString(WindowPtr window, CFStringRef title) {
  if (window == nullptr) return;
  char utf8[256] = "";
  if (title != nullptr) CFStringGetCString(title, utf8, sizeof utf8, kCFStringEncodingUTF8);
  SetWTitleUTF8(window, utf8);
}

OSErr CopyWindowTitleCFString(WindowPtr window, CFStringRef* title) {
  // The output, where there is one, is null on failure. On success the caller owns the string, as
  // with other Core Foundation create functions.
  if (title == nullptr) return paramErr;
  *title = nullptr;
  if (window == nullptr) return paramErr;
  *title = CFStringCreateWithUTF8(window->title);
  return *title ? noErr : memFullErr;
}

// Least form: the platform title hook is empty (toolkit windows have no X window of their own).
void SetWTitleText(WindowPtr window, const char* text) {
  if (window == nullptr) return;
  StoreTitle(window, text);
  PortRecord* saved = CurrentPort();
  SetPort(&window->port);
  DrawFrame(window);
  SetPort(saved);
}

// Least form: the platform title hook is empty (toolkit windows have no X window of their own).
void GetWTitleText(WindowPtr window, char* out) {
  if (out == nullptr) return;
  out[0] = '\0';
  if (window == nullptr) return;
  int32_t n = static_cast<int32_t>(std::strlen(window->title)), produced = 0;
  if (n == 0) return;
  char* text = IsLanguageJapanese() ? UTF8ToShiftJIS(window->title, 0, n, &produced)
                                    : UTF8TextToMacRoman(window->title, 0, n, &produced);
  if (text == nullptr) return;
  // out needs room for 256 bytes: up to 255 of text and the terminator. An empty title or a failed
  // conversion leaves it empty.
  if (produced > 255) produced = 255;
  std::memcpy(out, text, static_cast<size_t>(produced));
  out[produced] = '\0';
  ReleaseConvertedString(text);
}

void ApplyWindowBackground(WindowPtr window) {
  if (window == nullptr) {
    IxelSetThemeBackground(1, 32, true);
    return;
  }
  PortRecord* saved = CurrentPort();
  SetPort(&window->port);
  // A brush of -3 selects the stored colour. The same colour is used when the theme cannot set the
  // brush, so the port gets a background either way.
  if (window->backgroundBrush == -3 || IxelSetThemeBackground(window->backgroundBrush, window->port.depth, true) != noErr)
    RGBBackColor(&window->backgroundColour);
  SetPort(saved);
}

void SetWindowBackgroundRGB(WindowPtr window, const RGBColor* colour) {
  if (window == nullptr || colour == nullptr) return;
  // Must come before ApplyWindowBackground, which would otherwise try the old theme brush instead
  // of the new colour.
  window->backgroundBrush = -3;
  window->backgroundColour = *colour;
  PortRecord* saved = CurrentPort();
  SetPort(&window->port);
  ApplyWindowBackground(window);
  EraseRect(&window->port.portRect);
  InvalRect(&window->port.portRect);
  SetPort(saved);
}

void SetPortBackColorFromCTab(PortRecord* port, Handle table) {
  if (port == nullptr || table == nullptr || *table == nullptr || IxelGetHandleSize(table) < 16) return;
  auto* p = reinterpret_cast<const unsigned char*>(*table);
  RGBColor c{Be16(p + 10), Be16(p + 12), Be16(p + 14)};
  PortRecord* saved = CurrentPort();
  SetPort(port);
  RGBBackColor(&c);
  SetPort(saved);
}

void DrawMacLookWindowBackground(WindowPtr window) {
  if (window == nullptr || !IsThemeMacLook()) return;
  const int32_t c = window->windowClass;
  if (c != kModalClass && c != kMovableModalClass && c != kDocumentClass) return;
  PortRecord* saved = CurrentPort();
  SetPort(&window->port);
  // Fills the content with one colour and the rounded shape inside it with another, so the first
  // stays only at the corners. AlphaFromLuminance then works on these pixels, and
  // ApplyWindowBackground sets the back colour changed here again.
  BackColor(33);
  EraseRect(&window->port.portRect);
  BackColor(30);
  EraseRoundRect(&window->port.portRect, 50, 50);
  AlphaFromLuminance(&window->port);
  ApplyWindowBackground(window);
  SetPort(saved);
}

namespace {
bool gCoherenceStop = false;
void ResetCoherenceStop() { gCoherenceStop = false; }
[[maybe_unused]] const bool kCoherenceStopReset =
    RegisterStateReset(StateLayer::kToolkit, ResetCoherenceStop);
}  // namespace

void SetCoherenceCheckStop(Boolean stop) { gCoherenceStop = stop != 0; }

void IxelCheckCoherenceMiniaturise() {
  std::printf("IxelCheckCoherenceMiniaturise\n");
  for (WindowPtr w = gWindowList; w != nullptr; w = w->nextWindow) {
    // The platform never reports a window collapsed here.
    if (w->platformChanging || !(w->frameFlags & kFrameCollapsed)) {
      // The stop flag is looked at after each window, so the first one is handled even if the flag
      // was set beforehand.
      if (gCoherenceStop) break;
      continue;
    }
    std::printf("IxelCheckCoherenceMiniaturise : incoherence trouvee\n");
    w->frameFlags &= ~kFrameCollapsed;
    w->platformChanging = 1;
    if (gCoherenceStop) break;
  }
}

int16_t IxelSetWindowModified(WindowPtr window, Boolean modified) {
  if (window == nullptr) return -1;
  if (modified) window->frameFlags |= kFrameModified;
  else window->frameFlags &= ~kFrameModified;
  PortRecord* saved = CurrentPort();
  SetPort(&window->port);
  DrawFrame(window);
  SetPort(saved);
  return 0;
}

void IxelSetWRefCon(WindowPtr window, void* refCon) {
  if (window != nullptr) window->refCon = refCon;
}

void* IxelGetWRefCon(WindowPtr window) { return window != nullptr ? window->refCon : nullptr; }

uint64_t GetMagicWindow(WindowPtr window) {
  if (window == nullptr) return 0;
  uintptr_t r = reinterpret_cast<uintptr_t>(window->refCon);
  // refCon is followed only if it can be a pointer: null, other numbers below 65536 and -1 give 0,
  // so a refCon of 128 is not read through.
  if (r < 0x10000 || r == static_cast<uintptr_t>(-1)) return 0;
  uint64_t kind;
  std::memcpy(&kind, window->refCon, sizeof kind);
  return kind;
}

void SetMagicWindow(WindowPtr window, uint64_t kind) {
  if (window == nullptr) return;
  if (window->refCon == nullptr) {
    IxelErreur("CarboniseSetMagicWindow: Bad forward pointeur");
    return;
  }
  // refCon must already point to at least eight writable bytes; memcpy makes no alignment demand
  // on them.
  std::memcpy(window->refCon, &kind, sizeof kind);
}

// ---- Root window, Window Manager port ----------------------------------------------------

WindowPtr GetAppRootWindow() {
  // Created once and kept hidden. If creation fails the pointer stays null and the next call tries
  // again.
  if (gRootWindow != nullptr) return gRootWindow;
  Rect screen;
  GetScreenRect(&screen);
  char title[300];
  const char* name = GetApplicationName();
  std::snprintf(title, sizeof title, "(%s)", name != nullptr && name[0] ? name : "Vorlane Application");
  gRootWindow = IxelNewWindow(nullptr, &screen, title, false, 6, kInFront, false, nullptr, kRootWindowKind);
  return gRootWindow;
}

WindowPtr PeekAppRootWindow() { return gRootWindow; }
void ForgetAppRootWindow() { gRootWindow = nullptr; }

void UseWMgrPort() { SetPort(CopyWMgrPort()); }

PortRecord* CopyWMgrPort() {
  if (!gWMgrPortOpen) {
    // OpenPort makes the new port current, so the previous one is put back. The address returned
    // is that of the one shared record, not of a copy.
    PortRecord* saved = CurrentPort();
    std::memset(&gWMgrPort, 0, sizeof gWMgrPort);
    OpenPort(&gWMgrPort);
    gWMgrPortOpen = true;
    SetPort(saved);
  }
  return &gWMgrPort;
}

// ---- Zoom ---------------------------------------------------------------------------------

void ZoomWindow(WindowPtr window) {
  if (window == nullptr) return;
  IxelZoomWindow(window, (window->frameFlags & kFrameZoomed) ? inZoomIn : inZoomOut);
}

// Least form: does nothing; the help-tag and cursor tracking are missing.
int16_t IdleNullEvent(EventRecord*) { return 0; }
