#include "engine/editing/Fenetres.h"

namespace {
bool gReecrit = false;
EventRecord gReecriture{};
}  // namespace

// Least form: the window pointer is taken as the document itself; windows do not carry their
//   documents.
DocumentPartition* GetDocumentOfWindow(void* window) {
  return static_cast<DocumentPartition*>(window);
}

// Least form: a click in a score area selects nothing; a rewrite set by a test is applied once.
bool ClicContenu(WindowPtr, EventRecord* event, int16_t*, uint8_t*) {
  if (!gReecrit || event == nullptr) return false;
  gReecrit = false;
  *event = gReecriture;
  return true;
}

void SetReecritureClicContenu(const EventRecord* event) {
  gReecrit = event != nullptr;
  if (event) gReecriture = *event;
}
