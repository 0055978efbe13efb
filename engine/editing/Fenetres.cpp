#include "engine/editing/Fenetres.h"

#include "engine/editing/Panes.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Document.h"
#include "engine/tools/OutilsSouris.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/windows/IxelWindowTracking.h"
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

namespace {
// The pane of the window's group whose view holds the global point; the first pane when none.
DocumentPartition* PanneauAuPoint(DocumentPartition* premier, Point global) {
  Point local = global;
  GlobalToLocalInPort(&premier->window->window.port, &local);
  for (DocumentPartition* p = premier; p != nullptr; p = DocumentSuivant(p))
    if (PtInRect(local, &p->rectVue)) return p;
  return premier;
}
}  // namespace

// Least form: score windows only: a click in front goes to the dispatcher of the pane under it, one behind only brings the window forward; the modal-score test and the close items are not there; a rewrite set by a test is applied once.
bool ClicContenu(WindowPtr window, EventRecord* event, int16_t*, uint8_t*) {
  if (event == nullptr) return false;
  if (gReecrit) {
    gReecrit = false;
    *event = gReecriture;
    return true;
  }
  DocumentPartition* doc = GetDocumentOfWindow(window);
  if (doc == nullptr || doc->window == nullptr || event->what != mouseDown) return false;
  // A click that brings the window forward is only an activation.
  if (window != FrontNonFloatingWindow()) {
    IxelSelectWindow(window);
    EngineMetAJourPalettes();
    return false;
  }
  OnInjectScore(PanneauAuPoint(doc, event->where), event->where);
  return false;
}

void SetReecritureClicContenu(const EventRecord* event) {
  gReecrit = event != nullptr;
  if (event) gReecriture = *event;
}
