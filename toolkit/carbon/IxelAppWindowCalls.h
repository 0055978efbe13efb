// Window and control calls of the application interface: casts and forwarders, placement
// by structure or content rectangle within the usable screen, titles in UTF-8, control
// sizes and fonts, static-text controls and the position order of a window's controls.
#pragma once

#include <cstdint>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/windows/IxelWindows.h"

// Casts: windows and ports are one record.
WindowPtr CastToWindow(void* record);
PortRecord* CastToPort(void* record);

// Controls.
WindowPtr GetControlOwner(ControlHandle control);
WindowPtr CarboniseGetControlOwner(ControlHandle control);
void GetControlBounds(ControlHandle control, Rect* out);
void SetControlBounds(ControlHandle control, const Rect* rect);
// The control's rectangle joins the current port's update region.
void InvalControl(ControlHandle control);
int16_t GetControlHilite(ControlHandle control);
Boolean IsControlVisible(ControlHandle control);
void SetControlVisible(ControlHandle control, Boolean visible, Boolean draw);
ControlActionProc GetControlAction(ControlHandle control);
void SetControlAction(ControlHandle control, ControlActionProc action);
int64_t GetControlReference(ControlHandle control);
void SetControlReference(ControlHandle control, int64_t value);
ControlHandle GetRootControl(WindowPtr window);
ControlHandle GetRootControlOfData(WindowPtr window);
ControlActionProc NewControlActionUPP(ControlActionProc proc);
void DisposeControlActionUPP(ControlActionProc proc);
void SetControlViewSize(ControlHandle control, int32_t size);
// point: local coordinates; 0 for a null window.
int16_t FindControl(Point point, WindowPtr window, ControlHandle* control);
int16_t TrackControl(ControlHandle control, Point point, ControlActionProc action);
Boolean AlwaysActive();

// Windows.
BitMap* GetWindowPortBitMap(WindowPtr window);
// Empty for null.
void GetWindowPortBounds(WindowPtr window, Rect* out);
void InvalWindowPortBounds(WindowPtr window);
// Global bounds of the content and structure regions.
void GetWindowContentBounds(WindowPtr window, Rect* out);
void GetWindowStructureBounds(WindowPtr window, Rect* out);
// New regions the caller disposes: the content region (global) and the visible region.
RgnHandle GetWindowContentRgnCopy(WindowPtr window);
RgnHandle GetWindowVisibleRegion(WindowPtr window);
void GetWindowClipBounds(WindowPtr window, Rect* out);
void MoveWindow(WindowPtr window, int16_t h, int16_t v, Boolean front);
void DragWindow(WindowPtr window, Point start, const Rect* bounds);
int32_t GrowWindow(WindowPtr window, Point start, const Rect* limits);
void ShowWindow(WindowPtr window);
void SelectWindow(WindowPtr window);
// The window's program record and its kind word (the toolkit's own calls).
void SetWRefCon(WindowPtr window, void* refCon);
void* GetWRefCon(WindowPtr window);
uint64_t CarboniseGetMagicWindow(WindowPtr window);
void CarboniseSetMagicWindow(WindowPtr window, uint64_t kind);
Boolean IsWindowVisible(WindowPtr window);
void ShowHideAndSelect(WindowPtr window, Boolean show);

// The usable screen of a window (the application leaves out its own areas); by default the
// main screen below the menu bar.
typedef void (*UsableScreenProc)(WindowPtr window, Rect* out);
void SetUsableScreenProc(UsableScreenProc proc);
void GetUsableScreenRect(WindowPtr window, Rect* out);
// The screen margins the Dock reserves (insets top, left, bottom, right; null clears them);
// the default usable screen leaves them out.
void SetReservedScreenMargins(const Rect* insets);
void GetReservedScreenMargins(Rect* out);
// Frame widths of a window (structure minus content) in left, top, right and bottom.
void GetWindowStructureWidths(WindowPtr window, Rect* out);
void GetWindowContentFromStructure(WindowPtr window, const Rect* structure, Rect* out);
// Places the window by a global structure rectangle kept inside the usable screen.
void SetWindowStructureBoundsOnScreen(WindowPtr window, const Rect* structure, Boolean update);
void SetWindowContentBoundsOnScreen(WindowPtr window, const Rect* content, Boolean update);
// Content of w x h at the same top-left; with update the new port is erased and invalidated.
void SizeWindow(WindowPtr window, int16_t width, int16_t height, Boolean update);
void SetWindowContentBounds(WindowPtr window, const Rect* content);
void SetWindowStructureBoundsErase(WindowPtr window, const Rect* structure);

// Titles in UTF-8; GetWTitle gives at most 255 bytes.
void SetWTitle(WindowPtr window, const char* utf8);
void GetWTitle(WindowPtr window, char* out);

// The item count of a 'DITL' resource; 0, with a report, when it is missing.
int16_t CountDITL(int16_t id);
// Stores the 'size' tag (0 normal, 1 small, 3 mini) and the matching theme font.
Boolean SetControlSizeAndFont(ControlHandle control, int16_t size);
// A visible static text (procedure 288) showing text in that font style.
ControlHandle NewStaticTextControl(WindowPtr window, const Rect* rect, const char* text, int16_t font,
                                   int16_t size, uint8_t face, int16_t just);
void DrawSubControlsReverse(ControlHandle control);
// The control after the given one in position order (rows of 8 pixels from the bottom up,
// right to left in a row); the first for null; null after the last or for a stranger.
ControlHandle GetNextControlByPosition(WindowPtr window, ControlHandle control);
