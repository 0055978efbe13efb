// Port, window, list, menu and drawing accessors of the application interface: getters and
// setters of one field, themed erase helpers, themed TextEdit wrappers and event polling.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelWindows.h"

struct ListRecord;
typedef ListRecord** ListHandle;
struct MenuRecord;

// Ports.
void CarboniseSetPort(PortRecord* port);
void SetPortWindowPort(WindowPtr window);
void SetPortListPort(ListHandle list);
PortRecord* GetCurrentPort();
// Empty for null.
void GetPortBounds(const PortRecord* port, Rect* out);
void GetCurrentPortBounds(Rect* out);
BitMap* GetCurrentPortBitMap();
// New regions the caller disposes.
RgnHandle GetPortClipRegionCopy(const PortRecord* port);
RgnHandle GetCurrentPortClipRegionCopy();
RgnHandle GetPortVisibleRegionCopy(const PortRecord* port);
void GetPortClipRegionBounds(const PortRecord* port, Rect* out);
void SetPortClipRegion(PortRecord* port, RgnHandle region);
void SetCurrentPortClipRegion(RgnHandle region);
void SetPortVisibleRegion(PortRecord* port, RgnHandle region);
PortRecord* CreateNewPort();
void DisposeCreatedPort(PortRecord* port);
Boolean IsCurrentPortPictureBeingDefined();
// A pointer the application keeps in the port; null for a null port.
void SetPortClientData(PortRecord* port, void* data);
void* GetPortClientData(PortRecord* port);
int16_t CarboniseGetPortTextFont(const PortRecord* port);
int16_t GetCurrentPortTextFont();
uint8_t GetCurrentPortTextFace();
float GetCurrentPortTextSize();
int16_t GetCurrentPortTextMode();
int32_t GetCurrentPortSpaceExtra();
int16_t GetCurrentPortPenMode();
uint16_t GetCurrentPortTextSetting28();
// Font, face, size and foreground colour; the other fields cleared.
void GetCurrentPortTextStyle(TextStyle* out);
void GetCurrentPortPenLocation(Point* out);
void GetCurrentPortForeColor(RGBColor* out);
void GetCurrentPortBackColor(RGBColor* out);
void GetScreenBitsBounds(Rect* out);
void GetQDGlobalsScreenBits(BitMap* out);
void QDGetPictureBounds(PicHandle picture, Rect* out);
// out unchanged for a null region.
void GetRegionBounds(RgnHandle region, Rect* out);

// Windows.
WindowPtr GetWindowList();
WindowPtr GetNextWindow(WindowPtr window);
// The window just in front, searched from FrontWindow; null for the front window.
WindowPtr GetWindowInFront(WindowPtr window);
PortRecord* GetWindowPort(WindowPtr window);
WindowPtr GetCurrentPortAsWindow();
void IxelGetWindowPortBounds(WindowPtr window, Rect* out);
void GetWindowStructureRect(WindowPtr window, Rect* out);
void GetWindowContentRect(WindowPtr window, Rect* out);
void GetWindowVisibleBounds(WindowPtr window, Rect* out);
void GetWindowClipBoundsOfPort(WindowPtr window, Rect* out);
RgnHandle GetWindowStructureRgnCopy(WindowPtr window);
RgnHandle GetWindowVisibleRgnCopy(WindowPtr window);
RgnHandle GetWindowClipRgnCopy(WindowPtr window);
int16_t GetWindowTitleBarHeight(WindowPtr window);
void GetWindowDeviceRect(WindowPtr window, Rect* out);
Boolean MacIsWindowVisible(WindowPtr window);
Boolean IsWindowHilited(WindowPtr window);
int16_t GetWindowKind(WindowPtr window);
void SetWindowKind(WindowPtr window, int16_t kind);
void MacSelectWindow(WindowPtr window);
void MacMoveWindow(WindowPtr window, int16_t h, int16_t v, Boolean front);
// A width or height with bit 0x8000 set becomes 0.
void SizeWindowChecked(WindowPtr window, int32_t width, int32_t height, Boolean update);
void InvalPortRect(PortRecord* port, const Rect* rect);
void InvalPortRgn(PortRecord* port, RgnHandle region);
void ValidPortRgn(PortRecord* port, RgnHandle region);
void ValidPortRect(PortRecord* port, const Rect* rect);
void SetWindowClass(WindowPtr window, int32_t windowClass);
int32_t GetWindowClass(WindowPtr window);
// From FrontWindow on, every window of class from gets class to.
void SetWindowClassOfAll(int32_t from, int32_t to);
void ShowHideWindowsOfClass(int32_t windowClass, Boolean hide);
// -1 for a null window.
int16_t SetWindowModified(WindowPtr window, Boolean modified);
void SetWindowProxyFSSpec(WindowPtr window, const void* file);
void WindowSetupStub(WindowPtr window);

// Lists and menus.
PortRecord* GetListPort(ListHandle list);
int16_t GetMenuWidth(const MenuRecord* menu);
void SetMenuWidth(MenuRecord* menu, int16_t width);
int16_t GetMenuHeight(const MenuRecord* menu);
void SetMenuHeight(MenuRecord* menu, int16_t height);
// At most 255 bytes; "" when the item has no text.
void CarboniseGetMenuItemTextUTF8(MenuRecord* menu, int16_t item, char* out);

// Small stubs and settings.
Boolean ReturnTrue();
Boolean AlwaysTrue();
// Text rendering mode 2 for true, 1 for false.
void SetTextRenderModeFlag(Boolean on);
// The path separator, the Unicode text mode on; the screen depth capped at 8.
int16_t InitTextModes();
void SetArrowCursor();
void DrawThemeBackgroundStub(const Rect* rect);
// The theme's list-box frame (kind 1001) around rect, active or inactive.
void DrawThemeListFrame(const Rect* rect, Boolean active);

// Standard patterns.
void PenPatWhite();
void BackPatWhite();
void PenPatLtGray();
void BackPatLtGray();
void PenPatGray();
void BackPatGray();
void PenPatDkGray();
void BackPatDkGray();
void PenPatBlack();
void BackPatBlack();
const uint8_t* GetQDGlobalsBlack(uint8_t* out);
const uint8_t* GetQDGlobalsDarkGray(uint8_t* out);

// Themed erase helpers: the port's colours are kept; nothing is erased when the theme
// drawing state cannot be taken.
void EraseRectRGB(const Rect* rect, const RGBColor* colour);
void EraseRectRGBValue(const Rect* rect, uint32_t rgb);
void EraseRgnRGB(RgnHandle region, const RGBColor* colour);
void ErasePolyRGB(PolyHandle poly, const RGBColor* colour);
void EraseRectThemed(const Rect* rect);
void EraseRgnThemed(RgnHandle region);
// A small bevel: two thirds, then seven eighths one pixel down and right, then the colour
// inset by one.
void EraseRoundRectRGB3D(const Rect* rect, const RGBColor* colour, int16_t ovalWidth, int16_t ovalHeight);
void EraseRoundRectThemed3D(const Rect* rect, int16_t ovalWidth, int16_t ovalHeight);
// A rounded box in the background colour with its shade.
void DessineBoiteArrondie(const Rect* rect, int16_t ovalWidth, int16_t ovalHeight);
void EraseOvalThemed(const Rect* rect);
// The text in the rectangle (inset first when inset is not 0), over the colour when given.
void TETextBoxRGB(const void* text, int32_t length, const Rect* rect, int16_t just, const RGBColor* colour,
                  int16_t inset, int32_t encoding);
// Measures in a theme font; 0 when the text cannot be made a string.
int16_t GetThemeTextWidth(const char* text, int16_t themeFont, uint32_t encoding);
// Height of the text wrapped in the width, in the application's encoding.
int16_t GetThemeTextHeight(const char* text, int16_t width, int16_t themeFont, int16_t state);
void SetDialogBackgroundBrush();
void SetFloatingBackgroundBrush();

// TextEdit calls with the edit record's port current and the theme state normalised
// (TEKeyThemed and TEClickThemed are TextEdit's own).
void TEUpdateThemed(const Rect* r, TEHandle te);
void TESetSelectThemed(int32_t start, int32_t end, TEHandle te);
void TEPasteThemed(TEHandle te);
void TEScrollThemed(int32_t dh, int32_t dv, TEHandle te);
void TESetStyleThemed(int16_t mode, const TextStyle* style, Boolean redraw, TEHandle te);
void TECutThemed(TEHandle te);

// Event polling: while on, the queue is looked at once per poll.
void SetEventPolling(Boolean on);
Boolean GetEventPolling();
void PollPendingEvent();
void PollEventsAndDelay(int32_t ticks);
