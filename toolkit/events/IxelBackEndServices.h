// Back-end services that the standard dialogs call from above the toolkit: the millisecond
// clock, short sleeps, the mouse buttons with the window events pumped first, the flush of
// pending update rectangles and the locale's date. Defined in the platform layer.
#pragma once

#include <cstdint>

// Milliseconds of the platform's clock (wraps about every 12 days).
uint64_t GetMilliseconds();
void MicroSleep(int32_t ms);
// Pumps pending window events, then the pressed buttons (1 first button, 2 second).
int16_t GetMouseButtons();
// Redraws pending update rectangles until none is left.
void ProcessUpdateRects();
// The locale's short date ("%x") of seconds since 1904.
void FormatDateLocale(uint32_t seconds, char* buffer);
