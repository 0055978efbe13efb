// Document windows as the editing commands see them.
#pragma once

#include <cstdint>

#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"

struct DocumentPartition;

// Window kind of a score document window, kept in the first word of its document.
constexpr uint64_t kMagicFenetreDocument = 0x53446F63;  // 'SDoc'

// The document shown by a window (the window record is the document itself until
// windows carry their documents).
DocumentPartition* GetDocumentOfWindow(void* window);

// A click in a window's content; true when the (possibly rewritten) event must be dispatched
// again.
bool ClicContenu(WindowPtr window, EventRecord* event, int16_t* item, uint8_t* finished);
// Tests: the next content click rewrites its event into this one and asks for a new dispatch.
void SetReecritureClicContenu(const EventRecord* event);
