// The event pump's calls into the clipboard and drop code.
#pragma once

#include <X11/Xlib.h>

void HandleSelectionRequest(const XSelectionRequestEvent* request);
void HandleSelectionNotify();
void HandleXdndMessage(const XClientMessageEvent* message);
