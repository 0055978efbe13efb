// X cursors on the display window: shapes of the X cursor font, image cursors (ARGB through
// XRender, loaded at run time, else two-colour bitmaps) and cursors from a port's pixels, and
// the pointer-button query.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// Button mask of the X pointer: 1 the first button, 2 the second or third; 0 without a
// display, or while the application does not have the focus.
int16_t QueryPointerButtons();

// Toolkit cursor index (0..25; others give the arrow) as an X font cursor; true.
Boolean SetXFontCursor(int16_t index);

// image: width x height pixels of 4 bytes (blue, green, red, unused); mask: 1 byte a pixel,
// 0 transparent. Without XRender the cursor takes the darkest and brightest masked colours.
Boolean SetImageCursor(const uint8_t* image, const uint8_t* mask, int32_t width, int32_t height,
                       int32_t hotX, int32_t hotY);

// An ARGB cursor from the port's pixels and alpha; false without XRender.
Boolean SetPortCursor(const PortRecord* port, int32_t hotX, int32_t hotY);

// Loads libXrender and its functions once; false when it is missing or failed before.
Boolean LoadXRender();

// Empty hooks of the hook table.
void XCursorHookHide();
void XCursorHookShow();
void XCursorHookBitmap();
