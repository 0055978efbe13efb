// Following the mouse on a window's title-bar boxes and edges, and the calls that move,
// size, zoom and collapse windows.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/windows/IxelWindows.h"

struct MenuRecord;

// True when the button is released over the window's close box.
Boolean TrackGoAway(WindowPtr window, Point start);
// True when the button is released over the given part (inGoAway to inCollapseBox).
Boolean TrackBox(WindowPtr window, Point start, int16_t part);
// The next TrackGoAway or TrackBox answers true at once.
void SkipNextBoxTrack();

// Moves the window with the mouse inside bounds (the desktop when null).
void IxelDragWindow(WindowPtr window, Point start, const Rect* bounds);
// A mouse-down at where on the window's frame: the title bar drags the window in the desktop
// and the close box is tracked (closed true when released over it); both answer true. False
// for any other click.
Boolean TrackFrameClick(WindowPtr window, Point where, Boolean* closed);
// limits: top minimum height, left minimum width, bottom maximum height, right maximum
// width. 0 when the size did not change, else (height << 16) + width.
int32_t IxelGrowWindow(WindowPtr window, Point start, const Rect* limits);
void IxelMoveWindow(WindowPtr window, int16_t h, int16_t v, Boolean front);
void IxelSizeWindow(WindowPtr window, int16_t width, int16_t height, Boolean update);
// Called after a resize by the grow operation, which then resizes live (null: an outline).
void SetWindowResizeHook(void (*hook)(WindowPtr window));
void SetWindowGlobalBounds(WindowPtr window, int16_t left, int16_t top, int16_t width, int16_t height);
// inZoomIn returns to the saved rectangle; any other part zooms out to the screen.
void IxelZoomWindow(WindowPtr window, int16_t part);
// Collapses to a title strip along the bottom of the screen, or back.
void IxelCollapseWindow(WindowPtr window);
void SetCollapsedFlag(WindowPtr window, Boolean collapsed);
void SetWindowProcID(WindowPtr window, int16_t procID);
void DrawGrowIcon(WindowPtr window);
void GlobalToLocalInPort(PortRecord* port, Point* pt);
void SetWindowOriginFromPlatform(void* platformWindow, int16_t h, int16_t v);

// The title-bar click after FindWindow: the window-menu icon, the collapse box and double
// clicks on the drag area; the part to act on, or -1 when nothing is left to do.
int16_t HandleTitleBarPart(WindowPtr window, Point where, int16_t part, Boolean noMenu);
// Shows the window menu at the point: the part its choice stands for, or -1.
int16_t WindowMenuSelect(WindowPtr window, Point where);
// Whether a click on the window's title selects a path of its file: never on this platform.
Boolean IsWindowPathSelectClick(WindowPtr window, const EventRecord* event);
// The platform's path menu of the window's file: true with the chosen path (at most size
// bytes) in chosen; this platform has none and chooses nothing.
Boolean WindowPathSelect(WindowPtr window, MenuRecord* menu, char* chosen, int32_t size);
