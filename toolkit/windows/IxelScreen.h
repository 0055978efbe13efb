// The display's usable area.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Usable screen rectangle in interface units.
void GetScreenRect(Rect* r);
// Recorded when the display is opened.
void SetScreenRect(const Rect* r);
// True once the display or a recorded rectangle gives the screen.
Boolean IsScreenRectKnown();
// The screen's picture as a PNG file at path; false when there is none or it cannot be written.
Boolean SaveScreenImage(const char* path);
