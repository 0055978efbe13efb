// Platform clock, sleeping and the 1 kHz timer thread.
#pragma once

#include <cstdint>

#include "toolkit/events/IxelBackEndServices.h"

// Nanoseconds of the monotonic clock, for timing work.
uint64_t GetNanoTime();
// Sleeps the given microseconds (none when not positive).
void SleepMicroseconds(int32_t us);

// Starts the timer thread (highest SCHED_FIFO priority, normal priority when that is
// refused). Every 5 ms it calls tick once per millisecond elapsed since its previous
// pass, at most 500 times per pass (so 500 on the first pass).
// Returns the tick period in milliseconds (1), or 0 when no thread could be made.
int16_t StartTimerThread(void (*tick)());
// Stops the thread and waits for it; returns at once when it does not run.
void StopTimerThread();
// While idle the thread sleeps without passes until told it has work again; its next pass then
// counts from the moment it woke (the idle time is not replayed). A started thread is busy.
void SetTimerThreadIdle(bool idle);

// 100: timers are available.
int32_t TimerAvailable();

// Double-click and caret times in milliseconds, key threshold.
void GetPlatformTimes(int32_t* dblTimeMs, int32_t* caretTimeMs, int32_t* keyThresh);


// Time stamp that posted events carry in place of TickCount when non-zero; stays 0.
int32_t GetEventTimeOverride();
