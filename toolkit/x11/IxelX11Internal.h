// The X connection shared by the files of toolkit/x11 (not for use outside it).
#pragma once

#include <X11/Xlib.h>

// The connection, opened once; null when no X display could be reached (reported once on
// standard error).
Display* X11OpenDisplay();
// The connection when open, else null; the display window and its graphics context.
Display* X11Display();
Window X11DisplayWindow();
GC X11DisplayGC();

// Marks the window as a drop target (XdndAware, version 3).
void SetupXdnd(Display* display, Window window);
// Marks the delete-window protocol on the display window (the event pump's atoms).
void RegisterDeleteWindowProtocol();
