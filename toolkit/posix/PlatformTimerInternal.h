// Timer-thread internals shared with the tests.
#pragma once

#include <cstdint>

// The clock the timer thread reads (GetMilliseconds when null).
void SetTimerClockSource(uint64_t (*clock)());

// One pass of the timer thread: reads the clock, calls tick once per millisecond
// since previous (at most 500) and stores the reading in previous. Returns the calls.
int32_t TimerPass(uint64_t* previous, void (*tick)());
