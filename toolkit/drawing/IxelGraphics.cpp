#include "toolkit/drawing/IxelGraphics.h"

#include <cstdlib>
#include <cstring>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelStartupMessage.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelEmbedded.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelCommands.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/platform/PlatformTimer.h"
#include "toolkit/windows/IxelScreen.h"

// Stays across resets: the standard patterns, set once when drawing starts.
uint8_t gPatDkGray[8] = {}, gPatLtGray[8] = {}, gPatGray[8] = {}, gPatBlack[8] = {},
        gPatWhite[8] = {};

namespace {
// Stays across resets: set up once when drawing starts, with the screen's device.
bool gStarted = false;
int16_t gMode = 0;
RgnHandle gSpare[3] = {};
Handle gKeyboardLayout = nullptr;
int16_t gKeyboardLayoutId = 0;

// Stays across resets: the screen's device, set up once when drawing starts.
GDevice gDevice = {};
GDevice* gDevicePtr = &gDevice;
Rect gDesktop = {0, 0, 0, 0};
Rect gMainScreen = {0, 0, 0, 0};

void SetPattern(uint8_t* p, uint8_t even, uint8_t odd) {
  for (int i = 0; i < 8; ++i) p[i] = (i & 1) ? odd : even;
}

void RefreshDevice() {
  if (!gDevice.pixMap) {
    gDevice.pixMap = IxelNewHandleClear(66, FourCC("AgR1"));
    if (gDevice.pixMap) {
      // bounds at 6, then resolution 96 dpi both ways and 32 bits per pixel.
      auto* b = reinterpret_cast<uint8_t*>(*gDevice.pixMap);
      const int32_t dpi = 0x00600000;
      std::memcpy(b + 22, &dpi, 4);
      std::memcpy(b + 26, &dpi, 4);
      const int16_t bits = 32;
      std::memcpy(b + 32, &bits, 2);
      std::memcpy(b + 36, &bits, 2);
      Handle table = IxelNewHandleClear(16, FourCC("Agr2"));
      if (table) std::memcpy(*table + 6, &bits, 2);
      std::memcpy(b + 42, &table, sizeof table);
    }
  }
  Rect screen;
  GetScreenRect(&screen);
  gDevice.rect = gDevice.rectCopy = screen;
  if (gDevice.pixMap) std::memcpy(*gDevice.pixMap + 6, &screen, sizeof screen);
}

void ReportStartupMessages() {
  // The start-up text is handed over as plain text, never used as a format.
  char text[2048];
  if (TakeStartupMessages(text, sizeof text)) IxelErreur("%s", text);
}
}  // namespace

// Least form: sets the patterns, the drawing clip, the spare regions, the colour tables and the
//   span callbacks; the glyph cache, the toolkit resource files, the default font map, the mouse
//   reader, the font table, the language, the themes, the cursor and the processor speed are not
//   touched.
void IxelInitGraphics(void*, int16_t mode) {
  gMode = mode;
  if (gStarted) return;
  gStarted = true;
  std::atexit(ReportStartupMessages);
  SetPlatformStartupSwitches(1, 1);
  SetRandomSeed(1);
  SetPattern(gPatDkGray, 0x77, 0xDD);
  SetPattern(gPatLtGray, 0x88, 0x22);
  SetPattern(gPatGray, 0x55, 0xAA);
  SetPattern(gPatBlack, 0xFF, 0xFF);
  SetPattern(gPatWhite, 0x00, 0x00);
  SetDrawingReadyFlag();
  InitDrawClip();
  for (auto& r : gSpare) r = NewRgn();
  InitStandardColors();
  KelvoInstallDrawCallbacks(0);
  if (gKeyboardLayoutId != 0) LoadKeyboardLayout(gKeyboardLayoutId);
}

void IxelInitGraphicsDefault() { IxelInitGraphics(nullptr, 1); }
int16_t GetGraphicsInitMode() { return gMode; }

int16_t LoadKeyboardLayout(int16_t id) {
  Handle layout = GetResource(FourCC("KCHR"), id);
  if (!layout) return 0;
  DetachResource(layout);
  if (gKeyboardLayout && gKeyboardLayout != layout) IxelDisposeHandle(gKeyboardLayout);
  gKeyboardLayout = layout;
  gKeyboardLayoutId = id;
  return 1;
}

Handle GetKeyboardLayout() { return gKeyboardLayout; }

GDHandle IxelMainDevice() {
  RefreshDevice();
  return &gDevicePtr;
}
GDHandle GetMainDevice() { return IxelMainDevice(); }
GDHandle IxelGetMainDeviceFwd() { return GetMainDevice(); }
GDHandle GetGDevice() { return GetMainDevice(); }
GDHandle GetMaxDevice(const Rect*) { return GetMainDevice(); }
GDHandle IxelGetDeviceList() { return GetMainDevice(); }
GDHandle GetNextDevice(GDHandle) { return nullptr; }
GDHandle IxelGetNextDevice(GDHandle device) { return GetNextDevice(device); }

void GetDeviceRectFor(void*, Rect* out) {
  if (out) *out = (*GetMainDevice())->rect;
}

const Rect* GetMainScreenRect() {
  if (EmptyRect(&gMainScreen)) {
    GDHandle device = IxelGetDeviceList();
    gMainScreen = device ? (*device)->rect : Rect{0, 0, 1000, 1600};
  }
  return &gMainScreen;
}

void GetFrontWindowScreenRect(Rect* out) {
  if (!out) return;
  if (FrontWindow()) GetDeviceRectFor(nullptr, out);
  else *out = *GetMainScreenRect();
}

const Rect* IxelGetDesktopRect() {
  GDHandle device = IxelGetDeviceList();
  if (device) UnionRect(&gDesktop, &(*device)->rect, &gDesktop);
  return &gDesktop;
}

void ResetDrawingState() {
  ResetRasterState();
  ResetCopyBufferCache();
  ResetDisplayScaleState();
  ResetTextStateSettings();
  ResetFloatTextState();
  ResetFloatPictureState();
  ResetPortPixelsState();
  ResetBitmapFontState();
  ResetTextModeState();
  ResetDrawLog();
}

void ResetScreenRects() {
  gDesktop = Rect{0, 0, 0, 0};
  gMainScreen = Rect{0, 0, 0, 0};
}

void GetScreenRectAt(int16_t h, int16_t v, Rect* out) {
  if (!out) return;
  GDHandle device = IxelGetDeviceList();
  if (device && PtInRect(Point{v, h}, &(*device)->rect)) *out = (*device)->rect;
  else *out = *IxelGetDesktopRect();
}

int16_t IxelWaitEventOrTimeout(uint16_t mask, EventRecord* event, uint32_t timeout,
                               RgnHandle mouseRgn) {
  // Every loop waits here, modal ones too: the programs started in the background that ended
  // are reaped (the children their callers wait for are left to them).
  ReapStartedPrograms();
  uint32_t start = TickCount();
  // The end in milliseconds: the tick count steps unevenly (15 ms, every tenth step 30 ms),
  // so a wait measured in ticks alone wakes twice for one idle timeout.
  const uint64_t end = GetMilliseconds() + static_cast<uint64_t>(timeout) * 1000 / 60;
  if (GetNextEvent(mask, event, timeout)) return 1;
  if (IsEmbeddedMode()) return 0;
  if (mouseRgn) {
    for (;;) {
      if (GetNextEvent(mask, event, timeout)) return 1;
      Point where;
      GetMouse(&where);
      LocalToGlobal(&where);
      if (PtInRgn(where, mouseRgn)) {
        FillEventRecord(15, 0xFA000000u, event);
        return 1;
      }
      if (TickCount() - start >= timeout) return 0;
    }
  }
  // A zero wait that found nothing gives the processor up for a millisecond at most (less
  // when input comes): a loop asking again at once would keep a core busy for nothing.
  if (timeout == 0) {
    PlatformWaitEventBrief();
    return 0;
  }
  for (;;) {
    const uint64_t now = GetMilliseconds();
    if (now >= end) return 0;
    const uint64_t ticks = ((end - now) * 60 + 999) / 1000;  // rounded up: one wait reaches the end
    PlatformWaitEvent(static_cast<int16_t>(ticks < 32767 ? ticks : 32767));
    if (GetNextEvent(mask, event, 0)) return 1;
  }
}

int16_t GetCaretTime() { return static_cast<int16_t>(GetPlatformCaretTime()); }
int16_t GetDoubleClickTime() { return static_cast<int16_t>(GetPlatformDblTime()); }

Boolean BitTst(const void* bytes, int32_t n) {
  if (!bytes || n < 0) return false;
  return (static_cast<const uint8_t*>(bytes)[n / 8] & (0x80 >> (n % 8))) != 0;
}

void BitSet(void* bytes, int32_t n) {
  if (bytes && n >= 0) static_cast<uint8_t*>(bytes)[n / 8] |= static_cast<uint8_t>(0x80 >> (n % 8));
}

void BitClr(void* bytes, int32_t n) {
  if (bytes && n >= 0) static_cast<uint8_t*>(bytes)[n / 8] &= static_cast<uint8_t>(~(0x80 >> (n % 8)));
}

void SetWindowPortBounds(const Rect* r) {
  if (!r) return;
  MovePortTo(r->left, r->top);
  PortSize(static_cast<int16_t>(r->right - r->left), static_cast<int16_t>(r->bottom - r->top));
  Rect plane{-32767, -32767, 32767, 32767};
  ClipRect(&plane);
}

void ExitUnlessEmbedded() {
  if (!IsEmbeddedMode()) std::exit(0);
}
