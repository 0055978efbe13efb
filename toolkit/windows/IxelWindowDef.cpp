#include "toolkit/windows/IxelWindowDef.h"

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/themes/IxelMacLook.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelEmbedded.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"

namespace {

constexpr const char* kBullet = " \xE2\x80\xA2";  // a space and U+2022
constexpr const char* kEllipsis = "...";

struct HoverTarget {
  int16_t kind = 0;
  WindowPtr window = nullptr;
  void* control = nullptr;
  int16_t part = 0;
};

struct HoverState {
  bool hoverOn = true;
  bool hoverFeedback = false;
  HoverTarget hover;
};
HoverState gHoverState;
void ResetHoverState() { gHoverState = HoverState{}; }
[[maybe_unused]] const bool kHoverStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetHoverState);

// Stays across resets: read from the theme when it loads.
int16_t gStyleNumber = 0;

int16_t DocumentBrush(WindowPtr w) { return w->windowKind == kDialogKind ? 1 : 15; }

bool ThemeByte(int32_t id, uint8_t* out) {
  int32_t size = 1;
  return GetCollectionItem(GetThemeCollection(), FourCC("tval"), id, &size, out) == noErr && size >= 1;
}

bool ThemeInt16(int32_t id, int16_t* out) {
  int32_t size = 2;
  return GetCollectionItem(GetThemeCollection(), FourCC("tval"), id, &size, out) == noErr && size >= 2;
}

// The frame is drawn around the content in frame mode, with the whole store visible.
struct FrameDrawing {
  WindowPtr w;
  PortRecord* saved;
  RgnHandle vis = nullptr, clip = nullptr;
  uint8_t mode = 0;
  Rect content{0, 0, 0, 0};

  explicit FrameDrawing(WindowPtr window) : w(window), saved(CurrentPort()) {
    SetPort(&w->port);
    content = w->port.portRect;
    mode = SetPortFrameMode(&w->port, 1);
    OffsetRect(&content, w->port.frameInsets[1], w->port.frameInsets[0]);
    vis = NewRgn();
    clip = NewRgn();
    if (vis && clip) {
      CopyRgn(w->port.visRgn, vis);
      CopyRgn(w->port.clipRgn, clip);
      SetRectRgn(w->port.visRgn, -32767, -32767, 32767, 32767);
      SetRectRgn(w->port.clipRgn, -32767, -32767, 32767, 32767);
    }
    InvalidateDrawClip();
  }
  ~FrameDrawing() {
    if (vis && clip) {
      CopyRgn(vis, w->port.visRgn);
      CopyRgn(clip, w->port.clipRgn);
    }
    if (vis) DisposeRgn(vis);
    if (clip) DisposeRgn(clip);
    SetPortFrameMode(&w->port, mode);
    InvalidateDrawClip();
    SetPort(saved);
  }
};

void DrawWholeFrame(WindowPtr w) {
  char title[260];
  std::snprintf(title, sizeof title, "%s", w->title);
  if (!IsThemeMacLook() && (w->frameFlags & kFrameModified)) {
    size_t n = std::strlen(title);
    if (n + std::strlen(kBullet) < sizeof title) std::strcat(title, kBullet);
  }
  {
    FrameDrawing frame(w);
    DrawThemeWindowFrame(w->frameVariant, &frame.content, w->hilited != 0, w->frameFlags, DrawWindowTitleText, w,
                         title);
  }
  if (w->frameFlags & kFrameGrowBox) {
    PortRecord* saved = CurrentPort();
    UseWMgrPort();
    StandardWindowDefProc(0, w, kWindowGrowBoxMsg, 0);
    SetPort(saved);
  }
}

void DrawOnePart(WindowPtr w, int16_t which) {
  static const int16_t kBoxOfPart[] = {0, 4, 1, 3, 2};  // parameters 4 to 8
  int16_t state = !w->hilited ? 0 : (w->trackState & kTrackPressed) ? 2 : 1;
  FrameDrawing frame(w);
  DrawThemedTitleBarBox(w->frameVariant, &frame.content, kBoxOfPart[which - 4], w->frameFlags, state);
}

}  // namespace

void DrawWindowBoxHover(WindowPtr w, int16_t part, int16_t state) {
  if (w == nullptr) return;
  char look[256] = {0};
  int32_t size = sizeof look - 1;
  if (GetCollectionItem(GetThemeCollection(), FourCC("tstg"), 2, &size, look) == noErr && look[0] == 'Y')
    DrawWholeFrame(w);
  if (IsThemeMacLook()) {
    IxelMacDrawThemeWidgetForPart(w, part, state);
    return;
  }
  int16_t box;
  switch (part) {
    case 6: box = 0; break;
    case 7: box = 4; break;
    case 8: box = 1; break;
    case 9: box = 3; break;
    case 10: box = 2; break;
    default: return;
  }
  FrameDrawing frame(w);
  DrawThemedTitleBarBox(w->frameVariant, &frame.content, box, w->frameFlags, state);
}

void IxelMacDrawThemeWidgetForPart(WindowPtr w, int16_t part, int16_t state) {
  if (w == nullptr) return;
  int16_t widget;
  switch (part) {
    case 6: widget = 0; break;
    case 7: case 8: widget = 1; break;
    case 10: widget = 2; break;
    default: return;
  }
  FrameDrawing frame(w);
  IxelMacDrawThemeTitleBarWidget(w->frameVariant, &frame.content, state, nullptr, w->frameFlags, widget);
}

namespace {

int16_t HitPart(WindowPtr w, int32_t param) {
  if (!w->visible) return 0;
  Point local{static_cast<int16_t>(param >> 16), static_cast<int16_t>(param & 0xFFFF)};
  local.h = static_cast<int16_t>(local.h - w->port.globalOrigin.h + w->port.portRect.left);
  local.v = static_cast<int16_t>(local.v - w->port.globalOrigin.v + w->port.portRect.top);
  // The frame region is the structure's rectangle: tested without making a region (the
  // cursor and the palettes' hover ask every window at each turn of the event loop).
  const bool inside =
      PtInThemeWindowStructure(w->frameVariant, (w->frameFlags & kFrameGrowBox) != 0, &w->port.portRect, local);
  int16_t part = -1;
  if (!inside || !HitTestThemeWindowFrame(w->frameVariant, &w->port.portRect, w->hilited != 0, w->frameFlags, local,
                                          &part))
    return 0;
  switch (part) {
    case 0:
    case 1:
    case 5: return 2;
    case 2: return 4;
    case 3: return (w->frameFlags & kFrameZoomed) ? 5 : 6;
    case 6: return 3;
    case 7: return 8;
    case 8: return 7;
    case 33: return 1;
    default: return 0;
  }
}

void ComputeRegions(WindowPtr w) {
  if (w->contentRegion == nullptr || w->structureRegion == nullptr) return;
  GetThemedWindowRegion(w->frameVariant, &w->port.portRect, w->hilited != 0, w->frameFlags, kThemeContentRegion,
                        w->contentRegion);
  GetThemedWindowRegion(w->frameVariant, &w->port.portRect, w->hilited != 0, w->frameFlags, kThemeStructureRegion,
                        w->structureRegion);
  OffsetRgn(w->structureRegion, static_cast<int16_t>(w->port.globalOrigin.h - w->port.portRect.left),
            static_cast<int16_t>(w->port.globalOrigin.v - w->port.portRect.top));
  UpdatePortFrameInsets(w);
}

void InitFrame(WindowPtr w) {
  w->frameFlags = 0;
  if (IsEmbeddedMode()) w->frameVariant = 10;
  else SetWindowFrameFromProcID(w, true);
  Rect outsets;
  GetThemeFrameOutset(w->frameVariant, (w->frameFlags & kFrameGrowBox) != 0, &outsets);
  Rect screen;
  GetScreenRect(&screen);
  Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof(Rect)), FourCC("Ask1"));
  if (h == nullptr) return;
  Rect limit{static_cast<int16_t>(screen.top + GetMenuBarHeight() + outsets.top),
             static_cast<int16_t>(screen.left + outsets.left), static_cast<int16_t>(screen.bottom - outsets.bottom),
             static_cast<int16_t>(screen.right - outsets.right)};
  std::memcpy(*h, &limit, sizeof limit);
  w->frameData = h;
}

void GrowOutline(WindowPtr w, const Rect* r) {
  if (r == nullptr) return;
  if (GetModalUpdateProc() != nullptr) {
    Rect bounds = *r;
    SetWindowBounds(w, nullptr, &bounds, true, true, false, true);
    return;
  }
  Rect outsets, outline = *r;
  GetThemeFrameOutset(w->frameVariant, true, &outsets);
  outline.top = static_cast<int16_t>(outline.top - outsets.top);
  outline.left = static_cast<int16_t>(outline.left - outsets.left);
  outline.bottom = static_cast<int16_t>(outline.bottom + outsets.bottom);
  outline.right = static_cast<int16_t>(outline.right + outsets.right);
  ShowGrowOutline(w, &outline);
}

void DrawGrowBoxPart(WindowPtr w) {
  PortRecord* saved = CurrentPort();
  SetPort(&w->port);
  DrawingState state;
  SaveDrawingState(&state);
  RgnHandle clip = NewRgn();
  if (clip != nullptr) GetClip(clip);
  ApplyWindowBackground(w);
  const int16_t extra = (w->frameVariant == 8 || w->frameVariant == 9) ? 3 : 0;
  Rect box{static_cast<int16_t>(w->port.portRect.bottom - 15 + extra),
           static_cast<int16_t>(w->port.portRect.right - 15 + extra), static_cast<int16_t>(w->port.portRect.bottom + extra),
           static_cast<int16_t>(w->port.portRect.right + extra)};
  ClipRect(&box);
  Point corner{box.top, box.left};
  if (w->frameFlags & kFrameGrowBox) DrawThemeGrowBox(corner, 15, w->frameVariant >= 8, w->hilited != 0);
  else DrawThemeGrowArea(corner, 15, w->frameVariant >= 8, w->hilited != 0);
  if (clip != nullptr) {
    SetClip(clip);
    DisposeRgn(clip);
  }
  RestoreDrawingState(&state);
  SetPort(saved);
}

// Drawing of UTF-8 text with the rotation of vertical title bars.
void DrawRun(const char* text, int32_t length, int16_t angle) {
  if (length <= 0) return;
  if (angle == 0) IxelDrawUTF8Text(text, 0, static_cast<uint32_t>(length));
  else DrawTextInPort(CurrentPort(), text, 0, length, angle);
}

// Longest prefix (whole UTF-8 sequences) that fits in room.
int32_t FittingPrefix(const char* text, int32_t length, float room) {
  int32_t best = 0;
  for (int32_t n = 1; n <= length; ++n) {
    if (n < length && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) continue;
    if (MeasureUTF8TextWidth(text, 0, n) > room) break;
    best = n;
  }
  return best;
}

}  // namespace

// ---- Frame set-up and class settings ------------------------------------------------------

void SetWindowFrameFromProcID(WindowPtr w, Boolean applyBrush) {
  if (w == nullptr) return;
  const int16_t id = w->procID;
  int16_t variant = w->frameVariant, brush = w->backgroundBrush;
  uint32_t flags = 0;
  bool known = true;
  switch (id) {
    case 0: variant = 0, brush = DocumentBrush(w), flags = 0x0081 | kFrameDocument; break;
    case 8: variant = 0, brush = DocumentBrush(w), flags = 0x0099 | kFrameDocument; break;
    case 1: variant = 1, brush = 1, flags = 0x0080; break;
    case 2: variant = 5, brush = 1; break;
    case 3: variant = 6, brush = 1; break;
    case 4: variant = 0, brush = DocumentBrush(w), flags = 0x0080; break;
    case 5: variant = 2, brush = 5, flags = 0x0080; break;
    case 6: variant = 7, brush = 103; break;
    case 7: variant = 3, brush = 3; break;
    case 12: variant = 0, brush = DocumentBrush(w), flags = 0x0098; break;
    case 16: variant = 0, brush = 15, flags = 0x0080; break;
    case 20: variant = 1, brush = 103; break;
    default:
      if (id >= 1057 && id <= 1087 && (id & 1)) {
        variant = (id & 0x10) ? 9 : 8;
        brush = 7;
        flags = 0x0080;
        if (id & 2) flags |= kFrameGrowBox;
        if (id & 4) flags |= kFrameZoomBox;
        if (id & 8) flags |= kFrameZoomBoxToo;
        w->floatingFrame = 1;
      } else {
        known = false;
      }
  }
  if (known) {
    w->frameVariant = variant;
    w->frameFlags |= flags;
    if (applyBrush) w->backgroundBrush = brush;
  }
  if (w->goAwayFlag) w->frameFlags |= kFrameCloseBox;
}

void ApplyWindowClassSettings(WindowPtr w) {
  if (w == nullptr) return;
  WindowTransitionRecord t;
  GetThemeWindowTransition(w->windowClass, &t);
  w->openTransitionKind = t.openKind;
  w->openTransitionSpeed = t.openSpeed;
  w->closeTransitionKind = t.closeKind;
  w->closeTransitionSpeed = t.closeSpeed;
  SetWindowEffectValue(w, t.effectValue);
  SetWindowEffectParam(w, t.effectParam);
  GetThemeWindowShadow(w->windowClass, &w->shadow);
  if (w->backgroundBrush == -3) return;
  const int32_t c = w->windowClass;
  if (c >= 10 && c <= 13) w->backgroundBrush = 103;
  else if (c == kAlertClass || c == kAlertClassToo) w->backgroundBrush = 3;
  else if (c == kModalClass) w->backgroundBrush = 1;
  else if (c == kMovableModalClass) w->backgroundBrush = 5;
  else if (c == kFloatingClass) w->backgroundBrush = 7;
  else if (c == kDocumentClass) w->backgroundBrush = DocumentBrush(w);
}

void GetThemeWindowTransition(int32_t windowClass, WindowTransitionRecord* out) {
  if (out == nullptr) return;
  int32_t size = static_cast<int32_t>(sizeof *out);
  Collection theme = GetThemeCollection();
  if (GetCollectionItem(theme, FourCC("ttra"), windowClass, &size, out) == noErr && size >= 16) return;
  size = static_cast<int32_t>(sizeof *out);
  if (GetCollectionItem(theme, FourCC("ttra"), -1, &size, out) == noErr && size >= 16) return;
  struct Default {
    int16_t openKind, openSpeed, closeKind, closeSpeed, effect;
  } d{0, 100, 0, 100, 0};
  switch (windowClass) {
    case 10: d = {1, 100, 0, 100, 75}; break;
    case 11:
    case 20: d = {2, 200, 0, 100, 75}; break;
    case 12: d = {7, 100, 7, 100, 75}; break;
    case 13: d = {0, 100, 0, 100, 75}; break;
    case 101:
    case 102: d = {1, 100, 1, 100, 85}; break;
    case 103:
    case 104: d = {7, 200, 7, 200, 0}; break;
    case 105: d = {7, 100, 7, 100, 200}; break;
    case 106: d = {7, 300, 7, 300, 0}; break;
    default: break;
  }
  *out = WindowTransitionRecord{d.openKind, 0, d.openSpeed, d.closeKind, 0, d.closeSpeed, d.effect, 0};
}

void SetThemeWindowTransition(int32_t windowClass, const WindowTransitionRecord* record) {
  if (record != nullptr)
    AddCollectionItem(GetThemeCollection(), FourCC("ttra"), windowClass, static_cast<int32_t>(sizeof *record), record);
}

void GetThemeWindowShadow(int32_t windowClass, WindowShadowSettings* out) {
  if (out == nullptr) return;
  Collection theme = GetThemeCollection();
  for (int32_t id : {windowClass, -1}) {
    int32_t size = static_cast<int32_t>(sizeof *out);
    if (GetCollectionItem(theme, FourCC("tsha"), id, &size, out) == noErr && size >= 16) return;
  }
  std::memset(out, 0, sizeof *out);
}

void SetThemeWindowShadow(int32_t windowClass, const WindowShadowSettings* record) {
  if (record != nullptr)
    AddCollectionItem(GetThemeCollection(), FourCC("tsha"), windowClass, static_cast<int32_t>(sizeof *record), record);
}

void SetWindowTransition(WindowPtr w, Boolean opening, int16_t kind, int16_t speed) {
  if (w == nullptr) return;
  if (opening) w->openTransitionKind = kind, w->openTransitionSpeed = speed;
  else w->closeTransitionKind = kind, w->closeTransitionSpeed = speed;
}

void SetWindowTransitionsEnabled(WindowPtr w, Boolean enabled) {
  if (w != nullptr) w->transitionsOff = enabled ? 0 : 1;
}

void SetWindowEffectValue(WindowPtr w, int16_t value) {
  if (w == nullptr) return;
  const bool deep = w->port.depth >= 24;
  w->effectValue = deep ? value : 0;
  SetPlatformWindowEffect(w, deep && value != 0);
  w->effectRect = Rect{0, 0, GetPortLogicalHeight(&w->port), GetPortLogicalWidth(&w->port)};
}

void SetWindowEffectParam(WindowPtr w, int16_t value) {
  if (w == nullptr) return;
  w->effectParam = value;
  w->effectRect = Rect{0, 0, GetPortLogicalHeight(&w->port), GetPortLogicalWidth(&w->port)};
}

void SetWindowFloatingFlag(WindowPtr w, uint8_t flag) {
  if (w != nullptr) w->floatingFrame = flag;
}

void SetWindowHook(WindowPtr w, WindowHookProc hook) {
  if (w != nullptr) w->hook = hook;
}

// ---- Theme switches -----------------------------------------------------------------------

Boolean IsThemeMacLook() {
  int16_t style;
  gStyleNumber = ThemeInt16(9, &style) ? style : 0;
  uint8_t look = 0;
  return ThemeByte(5, &look) && look != 0;
}

int16_t GetThemeStyleNumber() { return gStyleNumber; }
int16_t GetThemeMacOSVersion() { return gStyleNumber; }

int16_t GetThemeMenuOption() {
  int16_t v;
  return ThemeInt16(7, &v) ? v : 0;
}

Boolean IsHoverEnabledInTheme() {
  uint8_t v;
  return !ThemeByte(6, &v) || v != 0;
}

void SetHoverEnabledInTheme(Boolean enabled) {
  uint8_t v = enabled ? 1 : 0;
  AddCollectionItem(GetThemeCollection(), FourCC("tval"), 6, 1, &v);
}

// ---- Hover --------------------------------------------------------------------------------

namespace {

// A menu title by its id, a box of a window in the list, or a control.
bool ValidHoverTarget(int16_t kind, WindowPtr window, void* control, int16_t part) {
  switch (kind) {
    case 1: return part >= 0;
    case 2: return window != nullptr && IsWindowInList(window);
    case 3: return control != nullptr && (window == nullptr || IsWindowInList(window));
    default: return false;
  }
}

}  // namespace

void SetHoverItem(int16_t kind, WindowPtr window, void* control, int16_t part) {
  if (IsMenuTracking() || !gHoverState.hoverOn || !IsHoverEnabledInTheme()) return;
  if (gHoverState.hover.kind == kind && gHoverState.hover.window == window &&
      gHoverState.hover.control == control && gHoverState.hover.part == part)
    return;
  const HoverTarget previous = gHoverState.hover;
  gHoverState.hover = HoverTarget{0, nullptr, nullptr, 0};
  if (ValidHoverTarget(previous.kind, previous.window, previous.control, previous.part))
    PaintHoverHighlight(previous.kind, previous.window, previous.control, previous.part, false);
  if (!ValidHoverTarget(kind, window, control, part)) return;
  gHoverState.hoverFeedback = part != 0 && part != 22 && part != 23;
  PaintHoverHighlight(kind, window, control, part, true);
  gHoverState.hoverFeedback = false;
  gHoverState.hover = HoverTarget{kind, window, control, part};
}

void TrackHover(const EventRecord* event) {
  if (event == nullptr) return;
  // Stays across resets: it follows the keys held.
  static bool altAlone = false;
  if ((event->modifiers & btnState) != 0 || IsMenuTracking()) {
    if (gHoverState.hover.kind != 0) SetHoverItem(0, nullptr, nullptr, 0);
    return;
  }
  // Alt without Control, Shift and the bits 0x1000 and 0x2000 shows the mnemonics.
  const bool alt = (event->modifiers & 0x3B00) == 0x0800;
  if (alt != altAlone) {
    altAlone = alt;
    SetShowMenuMnemonics(alt);
    DrawMenuBar();
    SetHoverItem(0, nullptr, nullptr, 0);
  }
  const Point where = event->where;
  bool targeted = false;
  if (PointInMenuBar(where)) {
    MenuRecord* m = FindMenuBarMenuAtPoint(where);
    SetHoverItem(1, nullptr, nullptr, m != nullptr && (m->enableFlags & 1) ? m->menuID : -1);
    targeted = true;
  } else {
    WindowPtr w = nullptr;
    const int16_t part = FindWindow(where, &w);
    if (w != nullptr && w->hilited) {
      if (part == inContent) {
        PortRecord* saved = CurrentPort();
        SetPort(&w->port);
        Point local = where;
        GlobalToLocal(&local);
        ControlHandle c = nullptr;
        const int16_t controlPart = IxelFindControl(local, w, &c);
        SetPort(saved);
        if (c != nullptr) {
          SetHoverItem(3, w, c, controlPart);
          targeted = true;
        }
      } else if (part >= inGoAway && part <= inCollapseBox) {
        SetHoverItem(2, w, nullptr, part);
        targeted = true;
      }
    }
  }
  if (!targeted && gHoverState.hover.kind != 0) SetHoverItem(0, nullptr, nullptr, 0);
}

void SetHoverHighlighting(Boolean on) {
  if (!on && gHoverState.hoverOn && IsHoverEnabledInTheme())
    gHoverState.hover = HoverTarget{0, nullptr, nullptr, 0};
  gHoverState.hoverOn = on != 0;
}

Boolean IsHoverHighlighting() { return gHoverState.hoverOn; }
Boolean GetHoverFeedbackFlag() { return gHoverState.hoverFeedback; }

void ClearHoverForWindow(WindowPtr window) {
  if (window != nullptr && gHoverState.hover.window == window)
    gHoverState.hover = HoverTarget{0, nullptr, nullptr, 0};
}

// ---- The definition procedure ---------------------------------------------------------------

int16_t StandardWindowDefProc(int16_t, WindowPtr w, int16_t message, int32_t param) {
  if (w == nullptr) return 0;
  PortRecord* saved = CurrentPort();
  int16_t result = 0;
  SetPort(&w->port);
  switch (message) {
    case kWindowDrawMsg: {
      if (IsEmbeddedMode()) break;
      SetThemeTitleIconID(w->titleIconID);
      const int16_t which = static_cast<int16_t>(param & 0xFFFF);
      if (which == 0) DrawWholeFrame(w);
      else if (which >= 4 && which <= 8) DrawOnePart(w, which);
      break;
    }
    case kWindowHitMsg: result = HitPart(w, param); break;
    case kWindowRegionsMsg: ComputeRegions(w); break;
    case kWindowInitMsg: InitFrame(w); break;
    case kWindowDisposeMsg:
      if (w->frameData != nullptr) IxelDisposeHandle(w->frameData);
      w->frameData = nullptr;
      break;
    case kWindowGrowMsg: GrowOutline(w, reinterpret_cast<const Rect*>(static_cast<intptr_t>(param))); break;
    case kWindowGrowBoxMsg: DrawGrowBoxPart(w); break;
    default: break;
  }
  SetPort(saved);
  return result;
}

// ---- Title text -------------------------------------------------------------------------

void DrawTextBoxAuto(const char* text, int32_t length, const Rect* r, int16_t justification) {
  if (text != nullptr && length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    DrawTextBoxUTF8(text + 3, length - 3, r, justification);
    return;
  }
  TETextBoxEx(text, length, nullptr, r, true, false, justification, kTEEncodingMacRoman);
}

void DrawTextBoxUTF8(const char* text, int32_t length, const Rect* r, int16_t justification) {
  TETextBoxEx(text, length, nullptr, r, true, false, justification, kTEEncodingUTF8);
}

// Least form: static texts are drawn left-aligned (mirrored for right-to-left layout), since the
//   callback is given no item justification.
void DrawStaticTextWithIcon(const Rect* r, const char* text) {
  if (r == nullptr || text == nullptr) return;
  const char* shown = text;
  char picture[kPictureNameSize];
  Rect box = *r;
  // "ICON:name,label": the named picture before the label, centred on its first line.
  if (SplitIconTitle(text, picture, &shown)) {
    FontInfo info;
    GetFontInfo(&info);
    const int16_t line = static_cast<int16_t>(info.ascent + info.descent + info.leading);
    int16_t pictureWidth, pictureHeight;
    GetPictureSize(nullptr, picture, &pictureWidth, &pictureHeight);
    const int16_t bottom = static_cast<int16_t>(r->top + (pictureHeight > line ? pictureHeight : line));
    box.left = static_cast<int16_t>(box.left + DrawIconTitlePicture(picture, r->left, r->top, bottom, true));
  }
  DrawTextBoxAuto(shown, static_cast<int32_t>(std::strlen(shown)), &box, MirrorJustification(0));
}

void DrawWindowTitleText(const Rect* r, const char* utf8) {
  if (r == nullptr || utf8 == nullptr) return;
  const int32_t width = r->right - r->left, height = r->bottom - r->top;
  char text[300];
  std::snprintf(text, sizeof text, "%s", utf8);
  for (char* p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) < 32) *p = ' ';
  const char* start = text;
  // "ICON:name,label": the named picture is drawn before the label (across horizontal bars).
  char picture[kPictureNameSize];
  const bool vertical = height > width;
  const bool icon = SplitIconTitle(text, picture, &start) && !vertical;
  const int16_t pictureWidth = icon ? IconTitlePictureWidth(picture) : 0;
  int32_t length = static_cast<int32_t>(std::strlen(start));
  if (length == 0 && pictureWidth == 0) return;
  FontInfo info;
  GetFontInfo(&info);
  const float ellipsis = MeasureUTF8TextWidth(kEllipsis, 0, 3) + 2;
  const float room = static_cast<float>((vertical ? height : width) - pictureWidth);
  float textWidth = MeasureUTF8TextWidth(start, 0, length);
  bool cut = false;
  if (textWidth > room) {
    length = FittingPrefix(start, length, room - ellipsis);
    textWidth = MeasureUTF8TextWidth(start, 0, length);
    cut = true;
  }
  if (vertical) {
    // Rotated by 90 degrees, read from the bottom up, centred across the bar.
    int16_t h = static_cast<int16_t>(r->left + (width + info.ascent - info.descent) / 2);
    int16_t v = static_cast<int16_t>(cut ? r->bottom : r->bottom - (height - static_cast<int32_t>(textWidth)) / 2);
    MoveTo(h, v);
    DrawRun(start, length, 90);
    if (cut) DrawRun(kEllipsis, 3, 90);
    return;
  }
  const int16_t baseline = static_cast<int16_t>(r->top + (height - info.ascent - info.descent) / 2 + info.ascent);
  const bool rightToLeft = IsLayoutRightToLeft();
  const int32_t used = pictureWidth + static_cast<int32_t>(textWidth);
  int16_t left = r->left;
  char centre[8] = {0};
  int32_t size = static_cast<int32_t>(sizeof centre - 1);
  if (!cut && GetCollectionItem(GetThemeCollection(), FourCC("tstg"), 1, &size, centre) == noErr && centre[0] == 'Y')
    left = static_cast<int16_t>(r->left + (width - used) / 2);
  else if (!cut && rightToLeft)
    left = static_cast<int16_t>(r->right - used);
  if (pictureWidth > 0) {
    DrawIconTitlePicture(picture, left, r->top, r->bottom, true);
    left = static_cast<int16_t>(left + pictureWidth);
  }
  if (length == 0) return;
  MoveTo(left, baseline);
  DrawRun(start, length, 0);
  if (rightToLeft) Move(static_cast<int16_t>(-static_cast<int32_t>(textWidth)), 0);
  if (cut) {
    MoveTo(static_cast<int16_t>(r->right - ellipsis + 2), baseline);
    DrawRun(kEllipsis, 3, 0);
  }
}

void ReplaceControlCharsUTF16(uint16_t* text, int32_t count) {
  for (int32_t i = 0; text != nullptr && i < count; ++i)
    if (text[i] < 32) text[i] = ' ';
}

void SetThemeTextColor(int16_t textKind, int16_t state) {
  unsigned char entry[128];
  int32_t size = static_cast<int32_t>(sizeof entry);
  if (GetCollectionItem(GetThemeCollection(), FourCC("ttxe"), (textKind << 8) + state, &size, entry) == noErr &&
      size >= 2) {
    int16_t n;
    std::memcpy(&n, entry, 2);
    const int32_t offset = 2 + n * 10;
    if (n >= 0 && offset + 6 <= size) {
      RGBColor c;
      std::memcpy(&c, entry + offset, sizeof c);
      RGBForeColor(&c);
      return;
    }
  }
  ForeColor(IsDarkMode() ? 30 : 33);
}

// ---- Effect text ----------------------------------------------------------------------------

void IxelDrawEffectText(const void* effects, int16_t kind, EffectDrawProc draw, ...) {
  if (kind < 1000 || kind > 1005) {
    IxelErreur("IxelDrawEffectText : type de vecteur inconnu %d", kind);
    return;
  }
  if (effects == nullptr || draw == nullptr) return;
  va_list args;
  va_start(args, draw);
  const Rect* rect = va_arg(args, const Rect*);
  int a = 0, b = 0;
  void* p = nullptr;
  void* q = nullptr;
  int justification = 0;
  switch (kind) {
    case 1000:
      a = va_arg(args, int);
      b = va_arg(args, int);
      p = va_arg(args, void*);
      break;
    case 1001:
      a = va_arg(args, int);
      q = va_arg(args, void*);
      p = va_arg(args, void*);
      break;
    case 1005:
      justification = va_arg(args, int);
      p = va_arg(args, void*);
      break;
    default: p = va_arg(args, void*); break;
  }
  va_end(args);
  if (rect == nullptr) return;
  auto* bytes = static_cast<const unsigned char*>(effects);
  int16_t count;
  std::memcpy(&count, bytes, 2);
  RgnHandle saved = NewRgn(), piece = NewRgn();
  if (saved == nullptr || piece == nullptr) {
    if (saved) DisposeRgn(saved);
    if (piece) DisposeRgn(piece);
    return;
  }
  GetClip(saved);
  for (int16_t i = 0; i < count; ++i) {
    const unsigned char* e = bytes + 2 + i * 10;
    RGBColor colour;
    int16_t dv, dh;
    std::memcpy(&colour, e, 6);
    std::memcpy(&dv, e + 6, 2);
    std::memcpy(&dh, e + 8, 2);
    RGBForeColor(&colour);
    Rect moved = *rect;
    OffsetRect(&moved, dh, dv);
    RectRgn(piece, &moved);
    SectRgn(piece, saved, piece);
    SetClip(piece);
    switch (kind) {
      case 1000: draw(&moved, a, b, 24, 1, p); break;
      case 1001: draw(&moved, a, q, p, 24, 1); break;
      case 1005: draw(&moved, static_cast<int16_t>(justification), 24, 1, p); break;
      default: draw(&moved, 24, 1, p); break;
    }
  }
  SetClip(saved);
  DisposeRgn(saved);
  DisposeRgn(piece);
}
