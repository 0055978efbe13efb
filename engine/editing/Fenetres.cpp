#include "engine/editing/Fenetres.h"

#include "engine/score/Document.h"
#include "toolkit/windows/IxelWindows.h"

namespace {
bool gReecrit = false;
EventRecord gReecriture{};
}  // namespace

DocumentPartition* GetDocumentOfWindow(void* window) {
  WindowPtr w = static_cast<WindowPtr>(window);
  if (w == nullptr || GetMagicWindow(w) != kMagicFenetreDocument) return nullptr;
  return static_cast<DocumentPartition*>(IxelGetWRefCon(w));
}

DocumentPartition* GetDocumentOfWindow(DocumentPartition* pane) {
  if (pane == nullptr) return nullptr;
  return pane->groupHead != nullptr ? pane->groupHead : pane;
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
