// Back-end services that the standard dialogs call from above the toolkit: the millisecond
// clock, short sleeps, the mouse buttons with the window events pumped first, the flush of
// pending update rectangles and the locale's date. Defined in the platform layer.
#pragma once

#include <cstdint>

// Milliseconds of the monotonic clock, 64 bits: never runs backwards or wraps.
uint64_t GetMilliseconds();
void MicroSleep(int32_t ms);
// Pumps pending X events, then the button mask: 1 first, 2 second, 4 third.
int16_t GetMouseButtons();
// Moves the rectangles of the root record, the screen port and the visible windows into
// the display's pending rectangles, then refreshes those on the screen.
void ProcessUpdateRects();
// Local date of seconds since 1904 formatted with "%x" (at most 255 characters), in
// Mac OS Roman. buffer holds at least 256 bytes.
void FormatDateLocale(uint32_t seconds, char* buffer);
