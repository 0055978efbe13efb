// Key events of the main loop: who takes a key that goes down, and the end of notes held on
// the sensitive keyboard when it comes up.
#pragma once

#include <cstdint>

#include "toolkit/events/IxelEvents.h"

// Key-down (autoRepeat false) and auto-key (true) events.
void GereToucheEnfoncee(EventRecord* event, bool autoRepeat);
// A key-up event and every key-up waiting behind it in the queue.
void GereToucheRelachee(EventRecord* event);
// F1, F2 and F3 with none of Command, Shift, Option, Control and right Shift down.
bool IsToucheAide(const EventRecord* event);
bool IsToucheF2(const EventRecord* event);
bool IsToucheF3(const EventRecord* event);
