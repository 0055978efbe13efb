// Input state kept by the X11 event pump.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/events/IxelInputState.h"

// Reads every pending X11 event and posts the toolkit events; no wait.
void PlatformPumpEvents();

// State the pump keeps from the X11 events it reads.
void UpdatePlatformInputState(uint16_t keyModifiers, Point where, int16_t buttons);
// How many times the buttons were asked for (QueryMouseButtons) since the start: a state
// set from a thread has been seen once this count passes the one read when it was set.
uint32_t CountMouseButtonQueries();

// Time in ticks of the X11 event being handled, 0 when none.
uint32_t GetPlatformEventTime();
// Stores an X11 event time given in milliseconds (0 ends the event).
void SetEventTimeMs(uint64_t ms);

// Adds the keys the platform reports held to the key map (no events are read).
void RefreshHeldKeys();

// -1: no auto-repeat key events on this platform.
int32_t GetAutoRepeatKey();
