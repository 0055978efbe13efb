// The mouse wheel in dialogs and the feedback of a list row dragged to another place.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/lists/IxelLists.h"

// The wheel handler of a dialog (user: the dialog): scrolls the list under the pointer, turns
// a knob, rotary control or scroll bar, steps a number or reports the item hit with the
// direction; 0 when used, eventNotHandledErr otherwise.
OSStatus MoletteDialogue(const EventDescriptor* event, Collection parameters, void* user);

// The wheel handler of a score window (user: the window): Command zooms about the pointer,
// the horizontal bar or Shift scrolls in time, else the staves scroll 4 pixels a notch;
// eventNotHandledErr for a zero delta.
OSStatus GereMoletteSouris(const EventDescriptor* event, Collection parameters, void* user);
// Installs GereMoletteSouris on the window of the document.
void InstalleMoletteDocument(DialogPtr window);

// What a reordering drag of a list row follows: set by the helper that starts the drag.
struct EtatGlisseListe {
  DialogPtr dialog;
  ListHandle list;
  char label[256];
  int16_t grabV, grabH;  // the pointer's offset inside the grabbed cell
  int16_t lastV, lastH;  // where the label was drawn last, -1 before the first drawing
  // Draws the drag image in place of the label, at the point, with its user value.
  void (*dessine)(Point where, int32_t user);
  int32_t user;
  int16_t dropRow;       // -1 above the list, -9999 outside it
  uint32_t lastScroll;   // ticks of the last edge scroll
};

// Starts following a drag of the list's row grabbed at (grabV, grabH) inside its cell.
void CommenceGlisseListe(DialogPtr dialog, ListHandle list, const char* label, int16_t grabV, int16_t grabH,
                         void (*dessine)(Point where, int32_t user), int32_t user);
// One step of the reordering drag: scrolls at the list's edges, draws the drag image and the
// insertion line, and updates the drop row.
void SuitGlisseListe();
// One mouse move of the plain list drag: the label follows the pointer.
void DessineEtiquetteGlisse();
const EtatGlisseListe* GetEtatGlisseListe();
void FinGlisseListe();
