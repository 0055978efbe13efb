/*
 * Gives the application plain functions for reading and changing ports, windows, lists, menus and
 * drawing state, with most calls ending in a field access or a toolkit core routine. Many act on
 * the current port, so the caller must select the right port first. The coloured erases hold a
 * ThemedDrawing object and the TextEdit wrappers hold a ThemedEdit object, so port and theme state
 * are put back when the scope ends. Event polling is the one piece of state kept here, and it is
 * registered for reset with the toolkit layer.
 */
#include "toolkit/carbon/IxelAppAccessors.h"

#include <cstring>

#include "toolkit/carbon/IxelAccessorCores.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeState.h"
#include "toolkit/windows/IxelPortAccessors.h"
#include "toolkit/windows/IxelWindowTracking.h"

namespace {

// Kept as a struct so that a reset can assign a fresh value and take the defaults from the field
// initialisers. A field added here is reset without further code.
struct EventPollingState {
  Boolean eventPolling = 0;
};
EventPollingState gEventPollingState;
void ResetEventPollingState() { gEventPollingState = EventPollingState{}; }
// The constant exists for its initialiser, which registers the reset function during static
// initialisation. Nothing reads its value, hence the attribute.
[[maybe_unused]] const bool kEventPollingStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetEventPollingState);

// Keeps the low 16 bits without clamping: 300 stays 300, but 70000 becomes 4464.
int16_t S16(int32_t v) { return static_cast<int16_t>(v); }

// Both the handle and the pointer it holds are tested before the read; if either is null the
// result is the empty rectangle.
Rect BoundsOf(RgnHandle rgn) { return rgn && *rgn ? (*rgn)->rgnBBox : Rect{0, 0, 0, 0}; }

// A null source still yields a new empty region, so null here means that NewRgn failed. The caller
// owns the result in both the copied and the empty case.
RgnHandle CopyOf(RgnHandle rgn) {
  RgnHandle copy = NewRgn();
  if (copy && rgn) CopyRgn(rgn, copy);
  return copy;
}

// The port's colours kept around themed drawing, which runs only when the theme drawing
// state can be taken.
class ThemedDrawing {
 public:
  // With no current port nothing is saved and Taken stays false, which makes the erase helpers
  // return without drawing.
  ThemedDrawing() {
    if (PortRecord* port = CurrentPort()) {
      port_ = port;
      fore_ = port->foreColor;
      back_ = port->backColor;
      taken_ = IxelGetThemeDrawingState(&state_) == noErr;
      if (taken_) IxelNormalizeThemeDrawingState();
    }
  }
  // The theme state goes back first and the colours after it, so the saved colours are what the
  // port ends with. They are restored even when the theme state was not taken.
  ~ThemedDrawing() {
    if (taken_) IxelSetThemeDrawingState(state_, true);
    // RGBForeColor and RGBBackColor act on the current port, so the colours are written only if
    // the saved port is still current. Otherwise they would land in another port.
    if (port_ && port_ == CurrentPort()) {
      RGBForeColor(&fore_);
      RGBBackColor(&back_);
    }
  }
  bool Taken() const { return taken_; }

 private:
  PortRecord* port_ = nullptr;
  RGBColor fore_{}, back_{};
  ThemeDrawingState state_ = nullptr;
  bool taken_ = false;
};

// Multiplies before dividing so that the fraction is not lost: 0xFFFF at 2/3 gives 0xAAAA. The
// fraction must not exceed 1, or a bright component would wrap in the 16-bit cast.
RGBColor Scaled(const RGBColor& c, int32_t num, int32_t den) {
  return RGBColor{static_cast<uint16_t>(c.red * num / den), static_cast<uint16_t>(c.green * num / den),
                  static_cast<uint16_t>(c.blue * num / den)};
}

// Leaves the port's background colour changed. The caller must hold a ThemedDrawing, whose
// destructor restores it.
void EraseRectIn(const Rect* rect, const RGBColor& colour) {
  RGBBackColor(&colour);
  EraseRect(rect);
}

// Draws three overlapping shapes from back to front, each covering part of the one before. The
// erase pointer has the signature of EraseRoundRect, so rounded boxes and ovals share these steps.
void Bevel(const Rect* rect, const RGBColor& colour, void (*erase)(const Rect*, int16_t, int16_t), int16_t w,
           int16_t h) {
  ThemedDrawing themed;
  if (!rect || !themed.Taken()) return;
  // Erasing fills with the background pattern, and the white pattern makes that fill the plain
  // background colour.
  BackPat(gPatWhite);
  Rect r = *rect;
  RGBColor c = Scaled(colour, 2, 3);
  RGBBackColor(&c);
  erase(&r, w, h);
  OffsetRect(&r, 1, 1);
  c = Scaled(colour, 7, 8);
  RGBBackColor(&c);
  erase(&r, w, h);
  // For a rectangle from 0,0 to 20,20 the second shape covers 1,1 to 21,21 and this last one 2,2
  // to 20,20. The bevel therefore reaches one pixel past the right and bottom of the given
  // rectangle.
  InsetRect(&r, 1, 1);
  RGBBackColor(&colour);
  erase(&r, w, h);
}

// Fits EraseOval to the callback type that Bevel expects; the two corner sizes have no meaning for
// an oval and are dropped.
void EraseOvalShape(const Rect* r, int16_t, int16_t) { EraseOval(r); }

// The edit record's port current and the theme state normalised around a TextEdit call.
class ThemedEdit {
 public:
  // The old port is stored before the switch, and the theme state is taken after it, so the state
  // belongs to the edit record's port. With a null record or port the current port stays in use.
  explicit ThemedEdit(TEHandle te) : saved_(CurrentPort()) {
    if (te && *te && (*te)->port) SetPort((*te)->port);
    taken_ = IxelGetThemeDrawingState(&state_) == noErr;
    if (taken_) {
      IxelNormalizeThemeDrawingState();
      PenPat(gPatWhite);
    }
  }
  // Runs in the reverse order of the constructor: the theme state is restored while the edit port
  // is still current, and only then does the earlier port return.
  ~ThemedEdit() {
    if (taken_) IxelSetThemeDrawingState(state_, true);
    SetPort(saved_);
  }

 private:
  PortRecord* saved_;
  ThemeDrawingState state_ = nullptr;
  bool taken_ = false;
};

// EventAvail reports an event without removing it from the queue, so the local record can be
// dropped and the event still reaches the normal event loop.
void LookAtQueue() {
  EventRecord event;
  EventAvail(everyEvent, &event);
}

}  // namespace

void CarboniseSetPort(PortRecord* port) { SetPort(port); }
void SetPortWindowPort(WindowPtr window) { SetPort(window ? &window->port : nullptr); }
void SetPortListPort(ListHandle list) { SetPort(list && *list ? (*list)->port : nullptr); }
PortRecord* GetCurrentPort() { return CurrentPort(); }
void GetPortBounds(const PortRecord* port, Rect* out) { GetPortBoundsCore(port, out); }
void GetCurrentPortBounds(Rect* out) { GetPortBoundsCore(CurrentPort(), out); }
BitMap* GetCurrentPortBitMap() { return CurrentPort() ? GetPortBitMapForCopyBits(CurrentPort()) : nullptr; }
// A null port gives a new empty region rather than null, and that region must be disposed like any
// other copy.
RgnHandle GetPortClipRegionCopy(const PortRecord* port) { return CopyOf(port ? port->clipRgn : nullptr); }
RgnHandle GetCurrentPortClipRegionCopy() { return GetPortClipRegionCopy(CurrentPort()); }
RgnHandle GetPortVisibleRegionCopy(const PortRecord* port) { return CopyOf(port ? port->visRgn : nullptr); }

void GetPortClipRegionBounds(const PortRecord* port, Rect* out) {
  if (out) *out = BoundsOf(port ? port->clipRgn : nullptr);
}

// A null region is passed on to the core routine here, whereas SetPortVisibleRegion ignores the
// call when the region is null.
void SetPortClipRegion(PortRecord* port, RgnHandle region) {
  if (port) SetPortClipRegionCore(port, region);
}
void SetCurrentPortClipRegion(RgnHandle region) { SetClip(region); }
void SetPortVisibleRegion(PortRecord* port, RgnHandle region) {
  if (port && region) SetPortVisibleRegionCore(port, region);
}
PortRecord* CreateNewPort() { return CreateNewPortCore(); }
void DisposeCreatedPort(PortRecord* port) { DisposePortCore(port); }
Boolean IsCurrentPortPictureBeingDefined() { return IxelIsPortPictureBeingDefined(CurrentPort()); }
// Stores the pointer itself, not what it points to, so the data must stay valid for as long as
// GetPortClientData may hand it out.
void SetPortClientData(PortRecord* port, void* data) {
  if (port) port->clientData = data;
}
void* GetPortClientData(PortRecord* port) { return port ? port->clientData : nullptr; }
int16_t CarboniseGetPortTextFont(const PortRecord* port) { return port ? port->txFont : 0; }
int16_t GetCurrentPortTextFont() { return CarboniseGetPortTextFont(CurrentPort()); }
uint8_t GetCurrentPortTextFace() { return CurrentPort() ? CurrentPort()->txFace : 0; }
float GetCurrentPortTextSize() { return CurrentPort() ? CurrentPort()->txSize : 0; }
int16_t GetCurrentPortTextMode() { return CurrentPort() ? CurrentPort()->txMode : 0; }
int32_t GetCurrentPortSpaceExtra() { return GetPortSpaceExtra(CurrentPort()); }
int16_t GetCurrentPortPenMode() { return CurrentPort() ? CurrentPort()->pnMode : 0; }
uint16_t GetCurrentPortTextSetting28() { return CurrentPort() ? CurrentPort()->txEditState : 0; }

void GetCurrentPortTextStyle(TextStyle* out) {
  if (!out) return;
  *out = TextStyle{};
  if (const PortRecord* p = CurrentPort()) {
    out->font = p->txFont;
    out->face = p->txFace;
    // The port keeps the size as a float and the style as an integer, so a fraction is cut off:
    // 9.5 becomes 9.
    out->size = S16(static_cast<int32_t>(p->txSize));
    out->color = p->foreColor;
  }
}

void GetCurrentPortPenLocation(Point* out) {
  if (out) *out = CurrentPort() ? CurrentPort()->pnLoc : Point{0, 0};
}
void GetCurrentPortForeColor(RGBColor* out) {
  if (out) *out = CurrentPort() ? CurrentPort()->foreColor : RGBColor{0, 0, 0};
}
// With no current port the answer is white, and GetCurrentPortForeColor answers black, so the pair
// still describes black on white.
void GetCurrentPortBackColor(RGBColor* out) {
  if (out) *out = CurrentPort() ? CurrentPort()->backColor : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
}

// Least form: the main screen's rectangle with no pixel base (the drawing globals keep no screen
//   bitmap).
void GetScreenBitsBounds(Rect* out) {
  if (!out) return;
  BitMap screen;
  GetScreenBitsCore(&screen);
  *out = screen.bounds;
}

void GetQDGlobalsScreenBits(BitMap* out) {
  if (out) GetScreenBitsCore(out);
}

void QDGetPictureBounds(PicHandle picture, Rect* out) {
  if (out) GetPictureFrame(picture, out);
}

// Leaves out as it was for a null region, while GetPortClipRegionBounds writes an empty rectangle.
// A caller should therefore set out beforehand.
void GetRegionBounds(RgnHandle region, Rect* out) {
  if (region && *region && out) *out = (*region)->rgnBBox;
}

WindowPtr GetWindowList() { return GetWindowListHead(); }
WindowPtr GetNextWindow(WindowPtr window) { return window ? window->nextWindow : nullptr; }

// Walks the list while remembering the window visited last. Null is also the answer when the
// window is not found from FrontWindow on, so null alone does not prove that it is the front one.
WindowPtr GetWindowInFront(WindowPtr window) {
  WindowPtr previous = nullptr;
  for (WindowPtr w = FrontWindow(); w; w = w->nextWindow) {
    if (w == window) return previous;
    previous = w;
  }
  return nullptr;
}

// Returns the address of the port embedded in the window record, so the pointer is valid only
// while the window exists.
PortRecord* GetWindowPort(WindowPtr window) { return window ? &window->port : nullptr; }
// A cast without any check: the result is meaningful only when the current port is the one inside
// a window, not a port made by CreateNewPort.
WindowPtr GetCurrentPortAsWindow() { return reinterpret_cast<WindowPtr>(CurrentPort()); }

void IxelGetWindowPortBounds(WindowPtr window, Rect* out) { GetWindowPortBounds(window, out); }

void GetWindowStructureRect(WindowPtr window, Rect* out) { GetWindowStructureBounds(window, out); }
void GetWindowContentRect(WindowPtr window, Rect* out) { GetWindowContentBounds(window, out); }

void GetWindowVisibleBounds(WindowPtr window, Rect* out) {
  if (out) *out = window ? BoundsOf(window->port.visRgn) : Rect{0, 0, 0, 0};
}
void GetWindowClipBoundsOfPort(WindowPtr window, Rect* out) { GetWindowClipBounds(window, out); }
RgnHandle GetWindowStructureRgnCopy(WindowPtr window) { return CopyOf(window ? window->structureRegion : nullptr); }
RgnHandle GetWindowVisibleRgnCopy(WindowPtr window) { return GetWindowVisibleRegion(window); }
RgnHandle GetWindowClipRgnCopy(WindowPtr window) { return CopyOf(window ? window->port.clipRgn : nullptr); }

// Takes the distance between the two top edges, so a structure top of 40 and a content top of 62
// give 22.
int16_t GetWindowTitleBarHeight(WindowPtr window) {
  Rect structure, content;
  GetWindowStructureRect(window, &structure);
  GetWindowContentRect(window, &content);
  return S16(content.top - structure.top);
}

void GetWindowDeviceRect(WindowPtr window, Rect* out) {
  if (!out) return;
  Rect s;
  GetWindowStructureRect(window, &s);
  // Picks the screen by the centre of the structure rectangle: left 100 and right 500 ask for the
  // screen at 300. The sums are formed as int, so two large 16-bit coordinates do not overflow.
  GetScreenRectAt(S16((s.left + s.right) / 2), S16((s.top + s.bottom) / 2), out);
}

Boolean MacIsWindowVisible(WindowPtr window) { return window ? window->visible != 0 : 0; }
Boolean IsWindowHilited(WindowPtr window) { return window ? window->hilited != 0 : 0; }
int16_t GetWindowKind(WindowPtr window) { return window ? window->windowKind : 0; }
void SetWindowKind(WindowPtr window, int16_t kind) {
  if (window) window->windowKind = kind;
}
void MacSelectWindow(WindowPtr window) { IxelSelectWindow(window); }
void MacMoveWindow(WindowPtr window, int16_t h, int16_t v, Boolean front) { IxelMoveWindow(window, h, v, front); }

void SizeWindowChecked(WindowPtr window, int32_t width, int32_t height, Boolean update) {
  // The bit test catches small negative sizes as well as values too large for 16 bits: -1 and
  // 40000 both become 0, while 300 passes unchanged.
  IxelSizeWindow(window, (width & 0x8000) ? 0 : S16(width), (height & 0x8000) ? 0 : S16(height), update);
}

void InvalPortRect(PortRecord* port, const Rect* rect) {
  if (port && rect) InvalPortRectCore(port, rect);
}
void InvalPortRgn(PortRecord* port, RgnHandle region) {
  if (port && region) InvalPortRgnCore(port, region);
}
void ValidPortRgn(PortRecord* port, RgnHandle region) {
  if (port && region) ValidPortRgnCore(port, region);
}
void ValidPortRect(PortRecord* port, const Rect* rect) {
  if (port && rect) ValidPortRectCore(port, rect);
}

void SetWindowClass(WindowPtr window, int32_t windowClass) { IxelSetWindowClass(window, windowClass); }
int32_t GetWindowClass(WindowPtr window) { return window ? window->windowClass : 0; }

void SetWindowClassOfAll(int32_t from, int32_t to) {
  // Changing a class moves the window in the list: the windows are gathered first.
  WindowPtr found[256];
  int32_t n = 0;
  // The limit on n keeps the writes inside the array.
  for (WindowPtr w = FrontWindow(); w && n < 256; w = w->nextWindow)
    if (w->windowClass == from) found[n++] = w;
  for (int32_t i = 0; i < n; ++i) IxelSetWindowClass(found[i], to);
}

void ShowHideWindowsOfClass(int32_t windowClass, Boolean hide) {
  for (WindowPtr w = FrontWindow(); w; w = w->nextWindow)
    if (w->windowClass == windowClass) ShowHide(w, !hide);
}

int16_t SetWindowModified(WindowPtr window, Boolean modified) { return IxelSetWindowModified(window, modified); }
void SetWindowProxyFSSpec(WindowPtr, const void*) {}
void WindowSetupStub(WindowPtr) {}

PortRecord* GetListPort(ListHandle list) { return list && *list ? GetListPortCore(list) : nullptr; }
int16_t GetMenuWidth(const MenuRecord* menu) { return menu ? GetMenuWidthCore(menu) : 0; }
void SetMenuWidth(MenuRecord* menu, int16_t width) {
  if (menu) SetMenuWidthCore(menu, width);
}
int16_t GetMenuHeight(const MenuRecord* menu) { return menu ? GetMenuHeightCore(menu) : 0; }
void SetMenuHeight(MenuRecord* menu, int16_t height) {
  if (menu) SetMenuHeightCore(menu, height);
}
// The limit of 256 is fixed here and the pointer carries no size, so out must have room for 256
// bytes.
void CarboniseGetMenuItemTextUTF8(MenuRecord* menu, int16_t item, char* out) {
  if (out) GetMenuItemTextUTF8(menu, item, out, 256);
}

Boolean ReturnTrue() { return 1; }
Boolean AlwaysTrue() { return 1; }
void SetTextRenderModeFlag(Boolean on) { SetTextRenderMode(on ? 2 : 1); }

int16_t InitTextModes() {
  // The separator is set up only while it is still 0, so a later call keeps the one already
  // chosen.
  if (GetPathSeparator() == 0) InitPathSeparator();
  SetUnicodeTextMode(true);
  return 8;  // the screen's 32 bits, capped at 8
}

void SetArrowCursor() { InitCursor(); }
void DrawThemeBackgroundStub(const Rect*) {}
void DrawThemeListFrame(const Rect* rect, Boolean active) { IxelDrawThemeListBoxFrame(rect, active ? 1 : 0); }

void PenPatWhite() { PenPat(gPatWhite); }
void BackPatWhite() { BackPat(gPatWhite); }
void PenPatLtGray() { PenPat(gPatLtGray); }
void BackPatLtGray() { BackPat(gPatLtGray); }
void PenPatGray() { PenPat(gPatGray); }
void BackPatGray() { BackPat(gPatGray); }
void PenPatDkGray() { PenPat(gPatDkGray); }
void BackPatDkGray() { BackPat(gPatDkGray); }
void PenPatBlack() { PenPat(gPatBlack); }
void BackPatBlack() { BackPat(gPatBlack); }

// The returned pointer is the shared pattern, not out. A caller that needs its own 8 bytes passes
// out; one that only reads may pass null.
const uint8_t* GetQDGlobalsBlack(uint8_t* out) {
  if (out) std::memcpy(out, gPatBlack, 8);
  return gPatBlack;
}

const uint8_t* GetQDGlobalsDarkGray(uint8_t* out) {
  if (out) std::memcpy(out, gPatDkGray, 8);
  return gPatDkGray;
}

void EraseRectRGB(const Rect* rect, const RGBColor* colour) {
  // Built before the argument checks, so every return below passes through its destructor.
  ThemedDrawing themed;
  if (!rect || !colour || !themed.Taken()) return;
  BackPat(gPatWhite);
  EraseRectIn(rect, *colour);
}

void EraseRectRGBValue(const Rect* rect, uint32_t rgb) {
  // Multiplying by 0x101 repeats the byte in both halves, so 0xFF becomes exactly 0xFFFF. The
  // value 0xFF8000 gives red 0xFFFF, green 0x8080 and blue 0; the top byte of rgb is ignored.
  const RGBColor c{static_cast<uint16_t>(((rgb >> 16) & 0xFF) * 0x101), static_cast<uint16_t>(((rgb >> 8) & 0xFF) * 0x101),
                   static_cast<uint16_t>((rgb & 0xFF) * 0x101)};
  EraseRectRGB(rect, &c);
}

void EraseRgnRGB(RgnHandle region, const RGBColor* colour) {
  ThemedDrawing themed;
  if (!region || !colour || !themed.Taken()) return;
  BackPat(gPatWhite);
  RGBBackColor(colour);
  EraseRgn(region);
}

void ErasePolyRGB(PolyHandle poly, const RGBColor* colour) {
  ThemedDrawing themed;
  if (!poly || !colour || !themed.Taken()) return;
  BackPat(gPatWhite);
  RGBBackColor(colour);
  ErasePolygon(poly);
}

void EraseRectThemed(const Rect* rect) {
  if (const PortRecord* p = CurrentPort()) {
    // Copied out of the port because the erase sets the port's background colour; a pointer to the
    // field itself would follow that change.
    const RGBColor back = p->backColor;
    EraseRectRGB(rect, &back);
  }
}

void EraseRgnThemed(RgnHandle region) {
  if (const PortRecord* p = CurrentPort()) {
    const RGBColor back = p->backColor;
    EraseRgnRGB(region, &back);
  }
}

void EraseRoundRectRGB3D(const Rect* rect, const RGBColor* colour, int16_t ovalWidth, int16_t ovalHeight) {
  if (colour) Bevel(rect, *colour, EraseRoundRect, ovalWidth, ovalHeight);
}

void EraseRoundRectThemed3D(const Rect* rect, int16_t ovalWidth, int16_t ovalHeight) {
  if (const PortRecord* p = CurrentPort()) Bevel(rect, p->backColor, EraseRoundRect, ovalWidth, ovalHeight);
}

void DessineBoiteArrondie(const Rect* rect, int16_t ovalWidth, int16_t ovalHeight) {
  EraseRoundRectThemed3D(rect, ovalWidth, ovalHeight);
}

void EraseOvalThemed(const Rect* rect) {
  if (const PortRecord* p = CurrentPort()) Bevel(rect, p->backColor, EraseOvalShape, 0, 0);
}

void TETextBoxRGB(const void* text, int32_t length, const Rect* rect, int16_t just, const RGBColor* colour,
                  int16_t inset, int32_t encoding) {
  if (!rect) return;
  // Works on a copy, so the inset never alters the caller's rectangle. A negative inset enlarges
  // it.
  Rect r = *rect;
  if (inset != 0) InsetRect(&r, inset, inset);
  // Taken is not tested here: the text is drawn even without the theme state, and the destructor
  // still restores the colours that RGBBackColor changes.
  ThemedDrawing themed;
  if (colour) RGBBackColor(colour);
  TETextBoxEx(text, length, colour ? &r : nullptr, &r, true, false, just, encoding);
}

namespace {
// Takes over the string and releases it after measuring, whether or not that succeeded, so callers
// can pass a newly created one directly. The box carries the wrapping width in and the measured
// size out; a null string or an error gives 0 in both directions.
Point MeasureThemeText(CFStringRef s, int16_t themeFont, int16_t state, Boolean wrap, Point box) {
  if (s == nullptr) return Point{0, 0};
  int16_t baseline = 0;
  if (IxelGetThemeTextDimensions(s, themeFont, state, wrap, &box, &baseline) != noErr) box = Point{0, 0};
  CFRelease(s);
  return box;
}
}  // namespace

int16_t GetThemeTextWidth(const char* text, int16_t themeFont, uint32_t encoding) {
  if (!text) return 0;
  // Without wrapping the incoming box is not needed as a limit, so it starts at zero and only the
  // measured h is used.
  return MeasureThemeText(CFStringCreateWithCString(nullptr, text, encoding), themeFont, 1, false, Point{0, 0}).h;
}

int16_t GetThemeTextHeight(const char* text, int16_t width, int16_t themeFont, int16_t state) {
  if (!text) return 0;
  Point box{};
  box.h = width;
  return MeasureThemeText(CFStringCreateWithCString(nullptr, text, GetApplicationTextEncoding()), themeFont, state,
                          true, box).v;
}

// Depth and pixel-map flag are read from the current port, so the dialog's port must be made
// current before the call. With no port nothing happens.
void SetDialogBackgroundBrush() {
  if (const PortRecord* p = CurrentPort()) IxelSetThemeBackground(1, p->depth, p->pixelMapFlag != 0);
}

void SetFloatingBackgroundBrush() {
  if (const PortRecord* p = CurrentPort()) IxelSetThemeBackground(7, p->depth, p->pixelMapFlag != 0);
}

void TEUpdateThemed(const Rect* r, TEHandle te) {
  // The named object must live until the end of the function; an unnamed temporary would restore
  // the port and theme state before the TextEdit call ran. The wrappers below rely on the same
  // scope.
  ThemedEdit scope(te);
  TEUpdate(r, te);
}
void TESetSelectThemed(int32_t start, int32_t end, TEHandle te) {
  ThemedEdit scope(te);
  TESetSelect(start, end, te);
}
void TEPasteThemed(TEHandle te) {
  ThemedEdit scope(te);
  TEPaste(te);
}
void TEScrollThemed(int32_t dh, int32_t dv, TEHandle te) {
  ThemedEdit scope(te);
  TEScroll(dh, dv, te);
}
void TESetStyleThemed(int16_t mode, const TextStyle* style, Boolean redraw, TEHandle te) {
  ThemedEdit scope(te);
  TESetStyle(mode, style, redraw, te);
}
void TECutThemed(TEHandle te) {
  ThemedEdit scope(te);
  TECut(te);
}

// Turning polling on looks at the queue at once instead of waiting for the next PollPendingEvent.
void SetEventPolling(Boolean on) {
  gEventPollingState.eventPolling = on;
  if (on) LookAtQueue();
}

Boolean GetEventPolling() { return gEventPollingState.eventPolling; }

void PollPendingEvent() {
  if (gEventPollingState.eventPolling) LookAtQueue();
}

// Looks at the queue whether or not polling is on. A tick is a sixtieth of a second, so 30 waits
// about half a second; zero or a negative count skips the wait.
void PollEventsAndDelay(int32_t ticks) {
  LookAtQueue();
  if (ticks > 0) {
    uint32_t final = 0;
    Delay(ticks, &final);
  }
}
