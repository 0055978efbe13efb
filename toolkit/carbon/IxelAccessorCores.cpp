/*
 * Reads and writes single fields of port, window, list and menu records, and wraps calls that need
 * more than one step. Port edits that act on the current port switch to the given port, make the
 * call and switch back. Menu titles are held as UTF-8: the setters convert to it and GetMenuTitle
 * converts from it to the application's text encoding. Many of the short accessors follow their
 * pointer without a null test, so callers must pass a real record unless the function checks for
 * null itself.
 */
#include "toolkit/carbon/IxelAccessorCores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/platform/KelvoDrawArea.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Runs an update-region edit with the port current.
void WithPort(PortRecord* port, void (*edit)(const Rect*), void (*editRgn)(RgnHandle), const Rect* r,
              RgnHandle rgn) {
  PortRecord* saved = CurrentPort();
  SetPort(port);
  // Callers pass exactly one of the two functions. A null edit selects editRgn, which must then be
  // set.
  if (edit) edit(r);
  else editRgn(rgn);
  SetPort(saved);
}

}  // namespace

int16_t GetPortRecordTextFont(const PortRecord* port) { return port->txFont; }
uint8_t GetPortRecordTextFace(const PortRecord* port) { return port->txFace; }
uint16_t GetPortTextField(const PortRecord* port) { return port->txEditState; }
int16_t GetPortRecordTextMode(const PortRecord* port) { return port->txMode; }
float GetPortRecordTextSize(const PortRecord* port) { return port->txSize; }
int32_t GetPortSpaceExtra(const PortRecord* port) { return port ? port->spExtra : 0; }

void GetPortBoundsCore(const PortRecord* port, Rect* out) {
  if (!out) return;
  *out = port ? port->portRect : Rect{0, 0, 0, 0};
}

PortRecord* IxelGetCurrentPort() { return CurrentPort(); }

// Least form: the main screen's rectangle with no pixel base (the drawing globals keep no screen
//   bitmap).
void GetScreenBitsCore(BitMap* out) {
  if (!out) return;
  *out = BitMap{};
  if (const Rect* screen = GetMainScreenRect()) out->bounds = *screen;
}

void FillRectWithBlackIndex(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  // The update region is marked before the buffer is checked, so this happens even when nothing
  // can be filled.
  InvalRectCoords(left, top, right, bottom);
  KelvoDrawArea* screen = GetScreenBuffer();
  if (screen == nullptr || screen->pixels == nullptr || screen->bytesPerPixel < 1) return;
  const RGBColor black{0, 0, 0};
  const int32_t index = Color2Index(&black);
  RGBColor c{};
  // The index is turned back into a colour so that a direct buffer shows the palette's entry
  // rather than pure black. Components have 16 bits, and the high byte of each is used.
  Index2Color(index, &c);
  // A direct pixel: blue, green, red, alpha.
  const uint8_t direct[4] = {static_cast<uint8_t>(c.blue >> 8), static_cast<uint8_t>(c.green >> 8),
                             static_cast<uint8_t>(c.red >> 8), 0xFF};
  const int32_t s = std::max(screen->scale, 1);
  // Coordinates are clipped to the screen and then multiplied by the scale. Right and bottom are
  // inclusive, hence the + 1: left 10 and right 19 at scale 2 fill buffer columns 20 to 39. The
  // sum is done in int, so a right edge of 32767 does not wrap.
  const int32_t x0 = std::max<int32_t>(left, 0) * s, y0 = std::max<int32_t>(top, 0) * s;
  const int32_t x1 = std::min<int32_t>(right + 1, screen->width) * s;
  const int32_t y1 = std::min<int32_t>(bottom + 1, screen->height) * s;
  // The direct pixel has only 4 bytes, so a wider pixel must not copy more than that.
  const int32_t bytes = std::min(screen->bytesPerPixel, 4);
  for (int32_t y = y0; y < y1; ++y) {
    uint8_t* row = screen->pixels + static_cast<int64_t>(y) * screen->rowBytes;
    for (int32_t x = x0; x < x1; ++x) {
      uint8_t* p = row + static_cast<int64_t>(x) * screen->bytesPerPixel;
      if (screen->bytesPerPixel == 1) *p = static_cast<uint8_t>(index);
      else std::memcpy(p, direct, static_cast<size_t>(bytes));
    }
  }
}

void GetPortPenLocationCore(const PortRecord* port, Point* out) {
  if (out) *out = port->pnLoc;
}
int16_t GetPortPenMode(const PortRecord* port) { return port->pnMode; }
void GetPortForeColor(const PortRecord* port, RGBColor* out) {
  if (out) *out = port->foreColor;
}
void GetPortBackColorCore(const PortRecord* port, RGBColor* out) {
  if (out) *out = port->backColor;
}
// The caller supplies an existing region, which receives a copy; changing it afterwards does not
// affect the port.
void GetPortVisibleRegionCore(const PortRecord* port, RgnHandle region) { CopyRgn(port->visRgn, region); }
void GetPortClipRegionCore(const PortRecord* port, RgnHandle region) { CopyRgn(port->clipRgn, region); }

void SetPortVisibleRegionCore(PortRecord* port, RgnHandle region) {
  // Copying straight into the port's region bypasses the drawing code, so the drawing clip must be
  // marked stale when this port is in use.
  CopyRgn(region, port->visRgn);
  if (port == CurrentPort()) InvalidateDrawClip();
}

void SetPortClipRegionCore(PortRecord* port, RgnHandle region) {
  PortRecord* saved = CurrentPort();
  SetPort(port);
  // SetClip takes no port and works on the current one, which is why the port is switched around
  // it.
  SetClip(region);
  SetPort(saved);
}

PortRecord* CreateNewPortCore() {
  auto* port = reinterpret_cast<PortRecord*>(IxelNewPtrClear(sizeof(PortRecord), FourCC("AcA1")));
  if (port) OpenPort(port);
  return port;
}

void DisposePortCore(PortRecord* port) {
  if (!port) return;
  // The port is closed while its record still exists; the memory is freed after that. This pairs
  // with CreateNewPortCore, which allocates the record as a pointer block.
  ClosePort(port);
  IxelDisposePtr(reinterpret_cast<Ptr>(port));
}

// Bit 0 of flags tells a pixel map from a plain bit map: flags 3 with pixelSize 8 gives 8, while
// flags 2 gives 1 whatever pixelSize holds.
int16_t GetPixMapDepth(const PixMap* map) { return (map->flags & 1) ? map->pixelSize : 1; }
Boolean IsPortColor(const PortRecord* port) { return port->pixelMapFlag != 0; }
BitMap* GetPortPixMapCore(PortRecord* port) { return GetPortBitMapForCopyBits(port); }
BitMap* IxelGetPortBitMap(PortRecord* port) { return GetPortBitMapForCopyBits(port); }
// This and the casts below change only the pointer's type. Nothing verifies the record, so the
// caller must know what it points to.
PortRecord* AsPortRecord(void* record) { return static_cast<PortRecord*>(record); }
PortRecord* IxelCastToPort(void* record) { return static_cast<PortRecord*>(record); }
DialogPtr CastToDialogCore(void* record) { return static_cast<DialogPtr>(record); }

void InvalPortRgnCore(PortRecord* port, RgnHandle region) { WithPort(port, nullptr, InvalRgn, nullptr, region); }
void ValidPortRgnCore(PortRecord* port, RgnHandle region) { WithPort(port, nullptr, ValidRgn, nullptr, region); }
void InvalPortRectCore(PortRecord* port, const Rect* rect) { WithPort(port, InvalRect, nullptr, rect, nullptr); }
void ValidPortRectCore(PortRecord* port, const Rect* rect) { WithPort(port, ValidRect, nullptr, rect, nullptr); }

OSErr GetWindowClassCore(const IxelWindowRecord* window, int32_t* out) {
  if (out) *out = window->windowClass;
  return noErr;
}

IxelWindowRecord* FrontNonFloatingWindowCore() {
  // The walk follows list order from the head, so the answer is the front window only as long as
  // the list is kept front to back. Hidden windows are passed over, and null means none qualified.
  for (WindowPtr w = GetWindowListHead(); w; w = w->nextWindow)
    if (w->visible && w->windowClass != 0 && w->windowClass != kFloatingClass) return w;
  return nullptr;
}

PortRecord* IxelGetWindowPort(IxelWindowRecord* window) { return window ? &window->port : nullptr; }
IxelWindowRecord* AsWindowRecord(void* record) { return static_cast<IxelWindowRecord*>(record); }
IxelWindowRecord* GetNextWindowCore(const IxelWindowRecord* window) { return window->nextWindow; }
Boolean IxelIsWindowVisible(const IxelWindowRecord* window) { return window ? window->visible != 0 : 0; }
Boolean IsWindowHilitedCore(const IxelWindowRecord* window) { return window->hilited != 0; }
int16_t GetWindowKindCore(const IxelWindowRecord* window) { return window->windowKind; }
void SetWindowKindCore(IxelWindowRecord* window, int16_t kind) { window->windowKind = kind; }

void GetWindowRegionCore(IxelWindowRecord* window, int16_t code, RgnHandle region) {
  if (!window || !region) return;
  const Rect& r = window->port.portRect;
  GetThemedWindowRegion(window->frameVariant, &r, window->hilited, window->frameFlags, code, region);
  // The region is built from the port's local rectangle, then moved so that its top left corner
  // lands on the global origin. With globalOrigin.h at 100 and a left edge of 20 after scrolling,
  // the shift is 80.
  OffsetRgn(region, static_cast<int16_t>(window->port.globalOrigin.h - r.left),
            static_cast<int16_t>(window->port.globalOrigin.v - r.top));
}

ControlHandle FindControlCore(Point point, IxelWindowRecord* window, int16_t* part) {
  // Starts as null so that the result is defined if the search stores no control.
  ControlHandle control = nullptr;
  const int16_t found = IxelFindControl(point, window, &control);
  if (part) *part = found;
  return control;
}

int16_t TrackControlCore(ControlHandle control, Point point, void (*action)(ControlHandle, int16_t)) {
  return IxelTrackControl(control, point, action);
}

// Both the handle and the record pointer it holds must be non-null.
PortRecord* GetListPortCore(ListHandle list) { return (*list)->port; }

int16_t GetMenuWidthCore(const MenuRecord* menu) { return menu->menuWidth; }
void SetMenuWidthCore(MenuRecord* menu, int16_t width) { menu->menuWidth = width; }
int16_t GetMenuHeightCore(const MenuRecord* menu) { return menu->menuHeight; }
void SetMenuHeightCore(MenuRecord* menu, int16_t height) { menu->menuHeight = height; }

// Only the font fields change; the stored menu width and height are left as they were.
void SetMenuFontCore(MenuRecord* menu, int16_t font, int16_t size) {
  menu->menuFont = font;
  menu->menuFontSize = size;
}

OSErr SetMenuTitle(MenuRecord* menu, const char* text) {
  if (!menu || !text) return -1;
  const char* utf8 = text;
  char* converted = nullptr;
  size_t length = 0;
  if (IsUTF8BOM(text)) {
    // The mark takes 3 bytes and is not stored in the title. This text is used in place, so
    // converted stays null and nothing is released later.
    utf8 = text + 3;
    length = std::strlen(utf8);
  } else {
    int32_t produced = 0;
    converted = TextToUTF8(text, 0, static_cast<int32_t>(std::strlen(text)), &produced);
    // Failure returns before the title is written, so the menu keeps its old one.
    if (!converted) return -1;
    utf8 = converted;
    length = static_cast<size_t>(produced);
  }
  // At most 255 bytes, not cutting a character.
  if (length > sizeof menu->menuTitle - 1) {
    // The byte at length is the first one dropped. If it is a continuation byte, the cut falls
    // inside a character, so length steps back to that character's lead byte. A two-byte character
    // at bytes 254 and 255 takes length from 255 to 254 and is left out whole.
    length = sizeof menu->menuTitle - 1;
    while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(menu->menuTitle, utf8, length);
  menu->menuTitle[length] = 0;
  // Released only after the copy, because utf8 points into this buffer.
  if (converted) ReleaseConvertedString(converted);
  return noErr;
}

OSErr SetMenuTitleWithCFString(MenuRecord* menu, CFStringRef string) {
  if (!menu) return nilHandleErr;
  // With a null string this is the whole effect: the title becomes empty and the call succeeds.
  menu->menuTitle[0] = 0;
  if (string) CFStringGetCString(string, menu->menuTitle, sizeof menu->menuTitle, kCFStringEncodingUTF8);
  return noErr;
}

char* GetMenuTitle(const MenuRecord* menu, char* buffer) {
  if (!menu || !buffer) return nullptr;
  // Leaves an empty string for the caller if the CFString cannot be made.
  buffer[0] = 0;
  CFStringRef s = CFStringCreateWithUTF8(menu->menuTitle);
  if (!s) return buffer;
  // The buffer must hold at least 256 bytes, as its size is not passed in. The CFString serves
  // only to change the encoding and is released once the bytes are out.
  CFStringGetCString(s, buffer, 256, GetApplicationTextEncoding());
  CFRelease(s);
  return buffer;
}

OSErr CopyMenuTitleAsCFString(const MenuRecord* menu, CFStringRef* out) {
  // Cleared before the menu is tested, so the caller never reads a stale reference after an error.
  // On success the caller owns the new string and must release it.
  if (out) *out = nullptr;
  if (!menu) return nilHandleErr;
  if (out) *out = CFStringCreateWithUTF8(menu->menuTitle);
  return noErr;
}

// Neither argument is read, so the result is the same for any input and info is left untouched.
OSErr GetMenuTrackingInfo(MenuRecord*, void*) { return paramErr; }

void CarbonNoOp() {}
void CarbonNoOpAfterSetValue(ControlHandle) {}
void CarbonNoOpToo() {}
OSErr UnsupportedCallStub() { return paramErr; }
