// Graphics start-up, the graphics device and the screen rectangles, the event wait of
// modal loops, bit arrays and the placing of a new window's port.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

struct EventRecord;

// The one graphics device; its rectangle follows the screen rectangle of the back end.
struct GDevice {
  Handle pixMap;   // 'AgR1', 66 bytes: 96 dpi, 32 bits per pixel
  Rect rect;
  Rect rectCopy;
};
typedef GDevice** GDHandle;

// Global patterns (one byte per row), set at start-up.
extern uint8_t gPatDkGray[8], gPatLtGray[8], gPatGray[8], gPatBlack[8], gPatWhite[8];

// Stores the mode (1 for a full application start) and starts the graphics once.
void IxelInitGraphics(void* ignored, int16_t mode);
void IxelInitGraphicsDefault();
int16_t GetGraphicsInitMode();
// 1 when the 'KCHR' resource was found and became the current layout, else 0.
int16_t LoadKeyboardLayout(int16_t id);
Handle GetKeyboardLayout();

// One device on this platform: the main device, made on first use (32-bit pixels, 96 dpi);
// GetGDevice and the device list answer it, GetNextDevice null.
GDHandle IxelMainDevice();
GDHandle GetMainDevice();
GDHandle IxelGetMainDeviceFwd();
GDHandle GetGDevice();
GDHandle GetMaxDevice(const Rect* ignored);
GDHandle IxelGetDeviceList();
GDHandle GetNextDevice(GDHandle device);
GDHandle IxelGetNextDevice(GDHandle device);
void GetDeviceRectFor(void* ignored, Rect* out);
// (0, 0, 1000, 1600) when there is no device.
const Rect* GetMainScreenRect();
void GetFrontWindowScreenRect(Rect* out);
const Rect* IxelGetDesktopRect();
void ResetScreenRects();
// The drawing modules' process-wide settings and caches back as at start (copy switches,
// resampling and bitmap-font caches, display scale and its hook, text state, tab stops,
// picture limits, highlight colour, text mode, draw log). The graphics device, its screens,
// the current port and the palette mode (taken from the theme when it loads) stay.
void ResetDrawingState();
void GetScreenRectAt(int16_t h, int16_t v, Rect* out);

// 1 when an event was returned, 0 on time-out; with a mouse region, the mouse inside
// it gives an operating-system event (15) with the message 0xFA000000.
int16_t IxelWaitEventOrTimeout(uint16_t mask, EventRecord* event, uint32_t timeout,
                               RgnHandle mouseRgn);
int16_t GetCaretTime();
int16_t GetDoubleClickTime();

// Bit n is bit 7 - (n mod 8) of byte n / 8; a negative n tests false and changes nothing.
Boolean BitTst(const void* bytes, int32_t n);
void BitSet(void* bytes, int32_t n);
void BitClr(void* bytes, int32_t n);

// Moves the current port to the rect's corner, sizes it and clips it to the whole plane.
void SetWindowPortBounds(const Rect* r);
// Ends the process with status 0 unless the toolkit runs embedded.
void ExitUnlessEmbedded();
