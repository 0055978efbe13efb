// The one X window that shows the toolkit's desktop: its creation and geometry, the
// screen buffer copied into it at any display scale, and its own two scroll bars.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct KelvoDrawArea;

// Its record (the screen buffer), or null before that window is created.
void* GetDisplayWindowRecord();

// Connects to the X display of $DISPLAY without a word; false when none answers, with the
// name tried (empty when DISPLAY is unset) in tried.
Boolean OpenPlatformDisplay(char* tried, size_t size);
// True while a Shift key is held, as the display server sees it (whichever window has the
// focus); false without a display.
Boolean IsPlatformShiftDown();

// Opens the X window at rect (toolkit units) with its title, hints and protocols, and
// sizes the screen from it less the frame extents. 0 without an X display.
int16_t CreateDisplayWindow(const Rect* rect, const char* title);
void SetDisplayWindowTitle(const char* title);
void RaiseDisplayWindow();
// The window manager's frame widths (pixels) as left, right, top, bottom in the rect's
// fields of those names; false, and a zero rect, when the property is missing or malformed.
Boolean GetFrameExtents(Rect* out);
void GetDisplayWindowGeometry(Rect* local, Rect* global);
// The same as last asked, until the window is configured, moved or resized again
// (ForgetDisplayWindowGeometry, called by the event pump): no round trip to the server.
void GetDisplayWindowGeometryCached(Rect* local, Rect* global);
void ForgetDisplayWindowGeometry();
// Each argument may be null: the root window's size in units (1600 x 1200 without a
// display), 96 dpi, depth 32.
void QueryScreenSize(Rect* rect, Rect* rect2, int16_t* hdpi, int16_t* vdpi, int16_t* depth);

// Makes the 32-bit screen buffer of width x height units (and the persistent X image when
// the window scale matches the display scale); false without a display or with a zero size.
Boolean CreateScreenBuffer(int16_t width, int16_t height);
// The screen buffer when it has pixels, else null.
KelvoDrawArea* GetScreenBuffer();
// Puts a rectangle (units) of the screen buffer into the X window.
void CopyScreenRectToWindow(int16_t x, int16_t y, int16_t width, int16_t height);

// The display window's own scroll bars (horizontal or vertical), 6 units thick.
void GetRootScrollBarSize(int16_t* width, int16_t* height);
void ShowRootScrollBar(Boolean horizontal, const Rect* rect);
Boolean IsRootScrollBarShown(Boolean horizontal);
void SetRootScrollBarValues(Boolean horizontal, int32_t minimum, int32_t maximum, int32_t value,
                            int32_t page);
void GetRootScrollBarValues(Boolean horizontal, int32_t* minimum, int32_t* maximum,
                            int32_t* value, int32_t* page, int32_t* drag);
// Called by the pointer poll with window-relative units and the X button mask; a press
// on a bar hides the point (-2000) and the mask from the toolkit.
void TrackRootScrollBars(int16_t* x, int16_t* y, uint32_t* mask);
void RedrawRootScrollBars();

// The screen buffer as a PNG file; false when encoding or writing fails.
Boolean SaveScreenCapture(const char* path);
