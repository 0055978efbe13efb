#include "engine/editing/Fenetres.h"

#include "engine/editing/Panes.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {
bool gReecrit = false;
EventRecord gReecriture{};
}  // namespace

// Least form: score windows only: a click in front goes to the score-area click handler, one behind only brings the window forward; the modal-score test is not there; a rewrite set by a test is applied once.
bool GereClicContenu(WindowPtr window, EventRecord* event, int16_t* item, uint8_t* finished) {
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
  Point local = event->where;
  GlobalToLocalInPort(&doc->window->window.port, &local);
  // Items 5 (keep) and 6 (cancel) of an auxiliary window end its loop with their number.
  if (doc->kind == 1 || doc->kind == 2) {
    const int16_t hit = static_cast<int16_t>(FindDialogItem(doc->window, local) + 1);
    if (hit == 5 || hit == 6) {
      ControlHandle bouton = nullptr;
      if (GetDialogItemAsControl(doc->window, hit, &bouton) == noErr && bouton != nullptr &&
          IxelTrackControl(bouton, local, nullptr) == 0)
        return false;
      if (item != nullptr) *item = hit;
      if (finished != nullptr) *finished = 1;
      return false;
    }
  }
  RappelsSouris().clicZonePartition(doc, PackePointFenetre(local.h, local.v));
  return false;
}

void SetReecritureClicContenu(const EventRecord* event) {
  gReecrit = event != nullptr;
  if (event) gReecriture = *event;
}
