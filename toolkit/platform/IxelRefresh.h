// Window refresh: the windows, the open menus and the menu bar composed into the screen
// buffer rectangle by rectangle and put into the display window; the desktop background,
// the desktop scroll bars and the display window's start-up size.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct KelvoDrawArea;
struct IxelWindowRecord;
struct PortRecord;
struct WindowShadowSettings;

// Composes the rectangle (logical screen units) and, with push, puts it into the X window.
void RefreshScreenRect(int16_t left, int16_t top, int16_t width, int16_t height, Boolean push);
// Paints the windows of the list from firstWindow on that meet clip (screen units).
void CompositeWindowList(IxelWindowRecord* firstWindow, KelvoDrawArea* screenBuffer, const Rect* clip);
// A new screen buffer of that size becomes the screen port's store; nothing when unchanged.
void ResizeScreenBuffer(int16_t width, int16_t height);
// Rebuilds the desktop background and refreshes the whole screen.
void RedrawDesktop();
// The offscreen holding the desktop background, of the screen's logical size and scale
// (made again when those change); null when it cannot be made.
PortRecord* GetDesktopPort();
// The screen buffer made again at the display window's size, and the desktop redrawn;
// nothing before the display window exists.
void RefreshPlatformScreen();
// The root surfaces follow the display window's size, then the whole screen is composed
// again; nothing without a screen buffer.
void RefreshRootOffscreens();
// Shows or hides the desktop scroll bars from the windows' extent.
void UpdateDesktopScrollBars();
void CompositeWindowsIfNeeded();
// bar 1 horizontal, 0 vertical; part 0 line, 1 page, 2 thumb; amount in steps.
void ScrollDesktop(int16_t bar, int16_t part, int32_t amount);
void GetDesktopScrollBarSpace(Rect* out);
void SetDesktopInsets(const Rect* insets);
// Marks the window's backing-store rectangle (with its shadow) for the next refresh.
void InvalWindowFrame(IxelWindowRecord* window);
// Grows rect by the room the shadow takes around it.
void AddShadowBounds(const WindowShadowSettings* shadow, Rect* rect);
void GetDesktopBounds(Rect* out);
// Opens the display window at its saved or default place and sizes the screen; 1.
int16_t OpenDisplayWindow(Boolean enable);
// Stores the display window's outer rectangle as the "Aire" preference (when it has one), then
// notes the normal end of the run in the usage statistics.
void SaveDisplayWindowArea();
// The menu-bar surface, composited above everything.
IxelWindowRecord* GetRootWindowRecord();
void GetRootBounds(Rect* out);
// The display window's size before the shell changes it (640 x 400).
void SetPreferredDisplayWindowSize(int16_t width, int16_t height);
void SetMenuBarHeight(int16_t height);

// Screen rectangles waiting for the next refresh (five slots merged by least waste), and
// their refresh with push.
void InvalScreenRect(const Rect* rect);
int32_t GetPendingScreenRects(Rect* out, int32_t max);
void FlushDisplayUpdateRects();
// A new screen buffer of the size (made again with force), counted.
void RebuildScreenSurface(int16_t width, int16_t height, Boolean force);
// The next ResizeRootSurface rebuilds even when the size is the same.
void SetForceRootResize();
// How many times the screen was rebuilt so far.
int32_t CountRootSurfaceResizes();
// The menu-bar strip of the root record at the width.
void ResizeMenuBarStrip(int16_t width);
int16_t GetMenuBarHeight();
// Inside the menu bar at the top of the screen.
Boolean PointInMenuBar(Point pt);
// Scale of the screen port's pixels (device pixels per unit).
int32_t GetScreenPortScale();
