// Platform clock, sleeping and the 1 kHz timer thread.
#pragma once

#include <cstdint>

// (seconds mod 2^20) * 1000 + milliseconds of the wall clock.
int32_t GetMilliseconds();
void MicroSleep(int32_t ms);

// Starts the timer thread (highest SCHED_FIFO priority, normal priority when that is
// refused); it calls tick once per elapsed millisecond, at most 500 times per wake-up.
// Returns the tick period in milliseconds (1), or 0 when no thread could be made.
int16_t StartTimerThread(void (*tick)());
void StopTimerThread();

// 100: timers are available.
int32_t GetTimerService();

// Double-click and caret times in milliseconds, key threshold.
void GetPlatformTimes(int32_t* dblTimeMs, int32_t* caretTimeMs, int32_t* keyThresh);

// Local date of seconds since 1904 formatted with "%x" (at most 255 characters), in
// Mac OS Roman. buffer holds at least 256 bytes.
void FormatDateLocale(uint32_t seconds, char* buffer);
