// Document windows as the editing commands see them.
#pragma once

#include <cstdint>

#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"
#include "engine/score/FenetreDocument.h"

struct DocumentPartition;


// A click in a window's content: in a score window, the score view's mouse dispatcher on the
// pane under it; true when the (possibly rewritten) event must be dispatched again.
bool GereClicContenu(WindowPtr window, EventRecord* event, int16_t* item, uint8_t* finished);
// Tests: the next content click rewrites its event into this one and asks for a new dispatch.
void SetReecritureClicContenu(const EventRecord* event);
