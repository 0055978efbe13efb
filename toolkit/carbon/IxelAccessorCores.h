// Carbon-style accessor cores: one small call per field of the port, window, control,
// list and menu records, which the application-interface wrappers and the managers use.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/strings/IxelCFString.h"

struct IxelWindowRecord;
struct ControlRecord;
struct ListRecord;
struct MenuRecord;
typedef ControlRecord** ControlHandle;
typedef ListRecord** ListHandle;

// Ports (a port is required unless said otherwise).
int16_t GetPortRecordTextFont(const PortRecord* port);
uint8_t GetPortRecordTextFace(const PortRecord* port);
uint16_t GetPortTextField(const PortRecord* port);
int16_t GetPortRecordTextMode(const PortRecord* port);
float GetPortRecordTextSize(const PortRecord* port);
// 0 for a null port.
int32_t GetPortSpaceExtra(const PortRecord* port);
// An empty rectangle for a null port.
void GetPortBoundsCore(const PortRecord* port, Rect* out);
PortRecord* IxelGetCurrentPort();
// The main screen as a bit map (no pixels of its own).
void GetScreenBitsCore(BitMap* out);
// Marks the rectangle (inclusive right and bottom) for update and fills it in the screen
// buffer with the palette index nearest to black (its colour in a direct buffer); nothing is
// filled without a screen buffer.
void FillRectWithBlackIndex(int16_t left, int16_t top, int16_t right, int16_t bottom);
void GetPortPenLocationCore(const PortRecord* port, Point* out);
int16_t GetPortPenMode(const PortRecord* port);
void GetPortForeColor(const PortRecord* port, RGBColor* out);
void GetPortBackColorCore(const PortRecord* port, RGBColor* out);
void GetPortVisibleRegionCore(const PortRecord* port, RgnHandle region);
void GetPortClipRegionCore(const PortRecord* port, RgnHandle region);
// The drawing clip is marked dirty when the port is current.
void SetPortVisibleRegionCore(PortRecord* port, RgnHandle region);
// Sets the clip with the port current, then restores the previous port.
void SetPortClipRegionCore(PortRecord* port, RgnHandle region);
// A zero-filled, opened port record ('AcA1'); null when memory is short.
PortRecord* CreateNewPortCore();
void DisposePortCore(PortRecord* port);
// The depth of a pixel map, 1 for a plain bit map.
int16_t GetPixMapDepth(const PixMap* map);
Boolean IsPortColor(const PortRecord* port);
BitMap* GetPortPixMapCore(PortRecord* port);
BitMap* IxelGetPortBitMap(PortRecord* port);
PortRecord* AsPortRecord(void* record);
PortRecord* IxelCastToPort(void* record);
DialogPtr CastToDialogCore(void* record);
// Update-region edits of the port's window, the port current for the call.
void InvalPortRgnCore(PortRecord* port, RgnHandle region);
void ValidPortRgnCore(PortRecord* port, RgnHandle region);
void InvalPortRectCore(PortRecord* port, const Rect* rect);
void ValidPortRectCore(PortRecord* port, const Rect* rect);

// Windows.
OSErr GetWindowClassCore(const IxelWindowRecord* window, int32_t* out);
// The first visible window whose class is neither 0 nor floating.
IxelWindowRecord* FrontNonFloatingWindowCore();
PortRecord* IxelGetWindowPort(IxelWindowRecord* window);
IxelWindowRecord* AsWindowRecord(void* record);
IxelWindowRecord* GetNextWindowCore(const IxelWindowRecord* window);
// 0 for null.
Boolean IxelIsWindowVisible(const IxelWindowRecord* window);
Boolean IsWindowHilitedCore(const IxelWindowRecord* window);
int16_t GetWindowKindCore(const IxelWindowRecord* window);
void SetWindowKindCore(IxelWindowRecord* window, int16_t kind);
// The theme's frame region of the code (32 structure, 33 content) in global coordinates.
void GetWindowRegionCore(IxelWindowRecord* window, int16_t code, RgnHandle region);

// Controls and lists. point: local coordinates.
ControlHandle FindControlCore(Point point, IxelWindowRecord* window, int16_t* part);
int16_t TrackControlCore(ControlHandle control, Point point, void (*action)(ControlHandle, int16_t));
PortRecord* GetListPortCore(ListHandle list);

// Menus.
int16_t GetMenuWidthCore(const MenuRecord* menu);
void SetMenuWidthCore(MenuRecord* menu, int16_t width);
int16_t GetMenuHeightCore(const MenuRecord* menu);
void SetMenuHeightCore(MenuRecord* menu, int16_t height);
void SetMenuFontCore(MenuRecord* menu, int16_t font, int16_t size);
// UTF-8 after a byte-order mark, else the interface encoding; 0, or -1 when it does not convert.
OSErr SetMenuTitle(MenuRecord* menu, const char* text);
// 0, or -109 for a null menu.
OSErr SetMenuTitleWithCFString(MenuRecord* menu, CFStringRef string);
// The title in the interface encoding (at most 255 bytes); null for a null menu.
char* GetMenuTitle(const MenuRecord* menu, char* buffer);
OSErr CopyMenuTitleAsCFString(const MenuRecord* menu, CFStringRef* out);
// -50: the tracked menu's data is not kept.
OSErr GetMenuTrackingInfo(MenuRecord* menu, void* info);

void CarbonNoOp();
void CarbonNoOpAfterSetValue(ControlHandle control);
void CarbonNoOpToo();
OSErr UnsupportedCallStub();
