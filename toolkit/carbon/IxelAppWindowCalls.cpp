#include "toolkit/carbon/IxelAppWindowCalls.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/windows/IxelWindowTracking.h"

namespace {

// Stays across resets: installed by the program.
UsableScreenProc gUsableScreen = nullptr;

struct MargesReservees {
  Rect insets{0, 0, 0, 0};
};
MargesReservees gMargesReservees;
void ResetMargesReservees() { gMargesReservees = MargesReservees{}; }
const bool kMargesReserveesReset = RegisterStateReset(StateLayer::kToolkit, ResetMargesReservees);

int16_t S16(int32_t v) { return static_cast<int16_t>(v); }

Rect RegionBounds(RgnHandle rgn) { return rgn && *rgn ? (*rgn)->rgnBBox : Rect{0, 0, 0, 0}; }

// A width or height with bit 0x8000 set counts as 0.
int16_t Extent(int32_t v) { return (v & 0x8000) ? 0 : S16(v); }

void Widen(Rect* r, const Rect& widths) {
  r->left = S16(r->left - widths.left);
  r->top = S16(r->top - widths.top);
  r->right = S16(r->right + widths.right);
  r->bottom = S16(r->bottom + widths.bottom);
}

void EraseAndInvalidate(WindowPtr window) {
  PortRecord* saved = CurrentPort();
  SetPort(&window->port);
  const RGBColor back = window->port.backColor;
  ApplyWindowBackground(window);
  EraseRect(&window->port.portRect);
  RGBBackColor(&back);
  InvalRect(&window->port.portRect);
  SetPort(saved);
}

struct PositionEntry {
  ControlHandle control;
  Rect bounds;
};
static_assert(sizeof(PositionEntry) == 16);

void CollectControls(ControlHandle parent, std::vector<PositionEntry>* out) {
  uint16_t count = 0;
  if (CountSubControls(parent, &count) != noErr) return;
  for (uint16_t i = 1; i <= count; ++i) {
    ControlHandle sub = nullptr;
    if (GetIndexedSubControl(parent, i, &sub) != noErr || !sub) continue;
    out->push_back(PositionEntry{sub, (*sub)->bounds});
    CollectControls(sub, out);
  }
}

}  // namespace

WindowPtr CastToWindow(void* record) { return static_cast<WindowPtr>(record); }
PortRecord* CastToPort(void* record) { return static_cast<PortRecord*>(record); }

WindowPtr GetControlOwner(ControlHandle control) { return IxelGetControlOwner(control); }
WindowPtr CarboniseGetControlOwner(ControlHandle control) { return IxelGetControlOwner(control); }
void GetControlBounds(ControlHandle control, Rect* out) { IxelGetControlBounds(control, out); }
void SetControlBounds(ControlHandle control, const Rect* rect) { IxelSetControlBounds(control, rect); }

void InvalControl(ControlHandle control) {
  if (control) InvalRect(&(*control)->bounds);
}

int16_t GetControlHilite(ControlHandle control) { return IxelGetControlHilite(control); }
Boolean IsControlVisible(ControlHandle control) { return IxelIsControlVisible(control); }
void SetControlVisible(ControlHandle control, Boolean visible, Boolean draw) {
  IxelSetControlVisibility(control, draw, visible);
}
ControlActionProc GetControlAction(ControlHandle control) { return GetControlActionProc(control); }
void SetControlAction(ControlHandle control, ControlActionProc action) { SetControlActionProc(control, action); }
int64_t GetControlReference(ControlHandle control) { return GetControlReferenceValue(control); }
void SetControlReference(ControlHandle control, int64_t value) { SetControlReferenceValue(control, value); }
ControlHandle GetRootControl(WindowPtr window) { return window ? window->rootControl : nullptr; }
ControlHandle GetRootControlOfData(WindowPtr window) { return window ? window->rootControl : nullptr; }
ControlActionProc NewControlActionUPP(ControlActionProc proc) { return proc; }
void DisposeControlActionUPP(ControlActionProc) {}
void SetControlViewSize(ControlHandle control, int32_t size) { IxelSetControlViewSize(control, size); }

int16_t FindControl(Point point, WindowPtr window, ControlHandle* control) {
  if (control) *control = nullptr;
  if (!window) return 0;
  return IxelFindControl(point, window, control);
}

int16_t TrackControl(ControlHandle control, Point point, ControlActionProc action) {
  return IxelTrackControl(control, point, action);
}

Boolean AlwaysActive() { return 1; }

BitMap* GetWindowPortBitMap(WindowPtr window) {
  return window ? GetPortBitMapForCopyBits(&window->port) : nullptr;
}

void GetWindowPortBounds(WindowPtr window, Rect* out) {
  if (out) *out = window ? window->port.portRect : Rect{0, 0, 0, 0};
}

void InvalWindowPortBounds(WindowPtr window) {
  if (!window) return;
  PortRecord* saved = CurrentPort();
  SetPort(&window->port);
  InvalRect(&window->port.portRect);
  SetPort(saved);
}

void GetWindowContentBounds(WindowPtr window, Rect* out) {
  if (!out) return;
  *out = Rect{0, 0, 0, 0};
  if (!window) return;
  // The content region is kept in port coordinates.
  *out = RegionBounds(window->contentRegion);
  OffsetRect(out, S16(window->port.globalOrigin.h - window->port.portRect.left),
             S16(window->port.globalOrigin.v - window->port.portRect.top));
}

void GetWindowStructureBounds(WindowPtr window, Rect* out) {
  if (out) *out = window ? RegionBounds(window->structureRegion) : Rect{0, 0, 0, 0};
}

RgnHandle GetWindowContentRgnCopy(WindowPtr window) {
  RgnHandle rgn = NewRgn();
  if (!rgn || !window) return rgn;
  CopyRgn(window->contentRegion, rgn);
  OffsetRgn(rgn, S16(window->port.globalOrigin.h - window->port.portRect.left),
            S16(window->port.globalOrigin.v - window->port.portRect.top));
  return rgn;
}

RgnHandle GetWindowVisibleRegion(WindowPtr window) {
  RgnHandle rgn = NewRgn();
  if (rgn && window) CopyRgn(window->port.visRgn, rgn);
  return rgn;
}

void GetWindowClipBounds(WindowPtr window, Rect* out) {
  if (out) *out = window ? RegionBounds(window->port.clipRgn) : Rect{0, 0, 0, 0};
}

void MoveWindow(WindowPtr window, int16_t h, int16_t v, Boolean front) { IxelMoveWindow(window, h, v, front); }
void DragWindow(WindowPtr window, Point start, const Rect* bounds) { IxelDragWindow(window, start, bounds); }
int32_t GrowWindow(WindowPtr window, Point start, const Rect* limits) { return IxelGrowWindow(window, start, limits); }
void ShowWindow(WindowPtr window) { IxelShowWindow(window); }
void SelectWindow(WindowPtr window) { IxelSelectWindow(window); }
void SetWRefCon(WindowPtr window, void* refCon) { IxelSetWRefCon(window, refCon); }
void* GetWRefCon(WindowPtr window) { return IxelGetWRefCon(window); }
uint64_t CarboniseGetMagicWindow(WindowPtr window) { return GetMagicWindow(window); }
void CarboniseSetMagicWindow(WindowPtr window, uint64_t kind) { SetMagicWindow(window, kind); }
Boolean IsWindowVisible(WindowPtr window) { return window ? window->visible != 0 : 0; }

void ShowHideAndSelect(WindowPtr window, Boolean show) {
  if (!window) return;
  if (window->visible && !show) {
    ShowHide(window, false);
  } else if (!window->visible && show) {
    IxelShowWindow(window);
    IxelSelectWindow(window);
  }
}

void SetUsableScreenProc(UsableScreenProc proc) { gUsableScreen = proc; }

void GetUsableScreenRect(WindowPtr window, Rect* out) {
  if (!out) return;
  if (gUsableScreen) {
    gUsableScreen(window, out);
    return;
  }
  const Rect* screen = GetMainScreenRect();
  *out = screen ? *screen : Rect{0, 0, 0, 0};
  out->top = S16(out->top + GetMBarHeight());
  const Rect& m = gMargesReservees.insets;
  out->top = S16(std::max<int32_t>(out->top, screen ? screen->top + m.top : out->top));
  out->left = S16(out->left + m.left);
  out->bottom = S16(out->bottom - m.bottom);
  out->right = S16(out->right - m.right);
}

void SetReservedScreenMargins(const Rect* insets) {
  gMargesReservees.insets = insets != nullptr ? *insets : Rect{0, 0, 0, 0};
}

void GetReservedScreenMargins(Rect* out) {
  if (out != nullptr) *out = gMargesReservees.insets;
}

void GetWindowStructureWidths(WindowPtr window, Rect* out) {
  if (!out) return;
  *out = Rect{0, 0, 0, 0};
  if (!window) return;
  Rect structure, content;
  GetWindowStructureBounds(window, &structure);
  GetWindowContentBounds(window, &content);
  out->left = S16(content.left - structure.left);
  out->top = S16(content.top - structure.top);
  out->right = S16(structure.right - content.right);
  out->bottom = S16(structure.bottom - content.bottom);
}

void GetWindowContentFromStructure(WindowPtr window, const Rect* structure, Rect* out) {
  if (!structure || !out) return;
  Rect widths;
  GetWindowStructureWidths(window, &widths);
  *out = Rect{S16(structure->top + widths.top), S16(structure->left + widths.left),
              S16(structure->bottom - widths.bottom), S16(structure->right - widths.right)};
}

void SetWindowStructureBoundsOnScreen(WindowPtr window, const Rect* structure, Boolean update) {
  if (!window || !structure || EmptyRect(structure)) return;
  Rect usable, r = *structure;
  GetUsableScreenRect(window, &usable);
  if (r.bottom > usable.bottom) OffsetRect(&r, 0, S16(usable.bottom - r.bottom));
  if (r.top < usable.top) OffsetRect(&r, 0, S16(usable.top - r.top));
  Rect content;
  GetWindowContentFromStructure(window, &r, &content);
  IxelMoveWindow(window, content.left, content.top, false);
  IxelSizeWindow(window, Extent(content.right - content.left), Extent(content.bottom - content.top), update);
}

void SetWindowContentBoundsOnScreen(WindowPtr window, const Rect* content, Boolean update) {
  if (!window || !content) return;
  Rect widths, r = *content;
  GetWindowStructureWidths(window, &widths);
  Widen(&r, widths);
  SetWindowStructureBoundsOnScreen(window, &r, update);
}

void SizeWindow(WindowPtr window, int16_t width, int16_t height, Boolean update) {
  if (!window) return;
  Rect content, widths;
  GetWindowContentBounds(window, &content);
  content.right = S16(content.left + width);
  content.bottom = S16(content.top + height);
  if (EmptyRect(&content)) return;
  GetWindowStructureWidths(window, &widths);
  Widen(&content, widths);
  SetWindowStructureBoundsOnScreen(window, &content, update);
  if (update) EraseAndInvalidate(window);
}

void SetWindowContentBounds(WindowPtr window, const Rect* content) {
  if (!window || !content || EmptyRect(content)) return;
  SetWindowContentBoundsOnScreen(window, content, true);
  EraseAndInvalidate(window);
}

void SetWindowStructureBoundsErase(WindowPtr window, const Rect* structure) {
  if (!window || !structure || EmptyRect(structure)) return;
  SetWindowStructureBoundsOnScreen(window, structure, true);
  EraseAndInvalidate(window);
}

void SetWTitle(WindowPtr window, const char* utf8) {
  if (!window || !utf8) return;
  if (IsUnicodeTextMode()) {
    if (CFStringRef title = CFStringCreateWithUTF8(utf8)) {
      SetWTitleCFString(window, title);
      CFRelease(title);
    }
    return;
  }
  int32_t produced = 0;
  const int32_t n = static_cast<int32_t>(std::strlen(utf8));
  char* text = IsLanguageJapanese() ? UTF8ToShiftJIS(utf8, 0, n, &produced) : UTF8TextToMacRoman(utf8, 0, n, &produced);
  if (!text) return;
  char title[256];
  if (produced > 255) produced = 255;
  std::memcpy(title, text, static_cast<size_t>(produced));
  title[produced] = 0;
  ReleaseConvertedString(text);
  SetWTitleText(window, title);
}

void GetWTitle(WindowPtr window, char* out) {
  if (!out) return;
  out[0] = 0;
  if (!window) return;
  size_t n = std::strlen(window->title);
  if (n > 255) n = 255;
  while (n > 0 && (static_cast<unsigned char>(window->title[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, window->title, n);
  out[n] = 0;
}

int16_t CountDITL(int16_t id) {
  Handle ditl = GetResource(FourCC("DITL"), id);
  if (!ditl || !*ditl || IxelGetHandleSize(ditl) < 2) {
    IxelErreur("DITL %d non trouve", id);
    return 0;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(*ditl);
  return S16(static_cast<int16_t>((p[0] << 8) | p[1]) + 1);
}

Boolean SetControlSizeAndFont(ControlHandle control, int16_t size) {
  if (!control) return 0;
  if (SetControlData(control, 0, FourCC("size"), sizeof size, &size) != noErr) return 0;
  ControlFontStyleRec style{};
  style.flags = 1;
  style.font = size == 1 ? -2 : size == 3 ? -5 : -1;
  SetControlFontStyle(control, &style);
  return 1;
}

ControlHandle NewStaticTextControl(WindowPtr window, const Rect* rect, const char* text, int16_t font,
                                   int16_t size, uint8_t face, int16_t just) {
  ControlHandle c = NewControl(window, rect, "", true, 0, 0, 0, kStaticTextProc, 0);
  if (!c) return nullptr;
  const int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  if (SetControlData(c, 0, FourCC("text"), length, text) != noErr) return c;
  ControlFontStyleRec style{};
  style.flags = 15;
  style.font = font;
  style.size = size;
  style.face = face;
  style.just = just;
  SetControlFontStyle(c, &style);
  return c;
}

void DrawSubControlsReverse(ControlHandle control) {
  uint16_t count = 0;
  if (!control || CountSubControls(control, &count) != noErr) return;
  for (uint16_t i = count; i >= 1; --i) {
    ControlHandle sub = nullptr;
    if (GetIndexedSubControl(control, i, &sub) == noErr && sub) Draw1Control(sub);
  }
}

ControlHandle GetNextControlByPosition(WindowPtr window, ControlHandle control) {
  ControlHandle root = nullptr;
  if (!window || IxelGetRootControl(window, &root) != noErr || !root) return nullptr;
  std::vector<PositionEntry> entries;
  CollectControls(root, &entries);
  // Rows of 8 pixels of the top edge, the bottom row first; right to left within a row.
  std::sort(entries.begin(), entries.end(), [](const PositionEntry& a, const PositionEntry& b) {
    const int32_t rowA = a.bounds.top >> 3, rowB = b.bounds.top >> 3;
    if (rowA != rowB) return rowA > rowB;
    return a.bounds.left > b.bounds.left;
  });
  if (entries.empty()) return nullptr;
  if (!control) return entries.front().control;
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    if (entries[i].control == control) return entries[i + 1].control;
  return nullptr;
}
