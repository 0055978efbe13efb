// Document windows as the editing commands see them.
#pragma once

#include <cstdint>

#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"

struct DocumentPartition;

// Window kind of a score document window, kept in the first word of its document.
constexpr uint64_t kMagicFenetreDocument = 0x53446F63;  // 'SDoc'

// The first pane of the window's group (the record hung on the window), or null when the
// window is not a score document window.
DocumentPartition* GetDocumentOfWindow(void* window);
// The first pane of the pane's group (the pane itself when it is the first); null for null.
DocumentPartition* GetDocumentOfWindow(DocumentPartition* pane);

// A click in a window's content: in a score window, the score view's mouse dispatcher on the
// pane under it; true when the (possibly rewritten) event must be dispatched again.
bool ClicContenu(WindowPtr window, EventRecord* event, int16_t* item, uint8_t* finished);
// Tests: the next content click rewrites its event into this one and asks for a new dispatch.
void SetReecritureClicContenu(const EventRecord* event);
