// The views dialog (1171) of a score document: creating, duplicating, renaming, reordering
// and deleting views, choosing their staves, one view per staff or per part, copying options
// and display settings between views; and the view properties dialog (1172).
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/VueRecord.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"

constexpr int16_t kDialogueVues = 1171;
constexpr int16_t kDialogueProprietesVue = 1172;
// The popup of the views list's second button.
constexpr int16_t kPopupListeVues = 1118;

// Runs the dialog on the pane's document group; true when confirmed with OK.
bool DialogueVues(DocumentPartition* pane);
// Name and the eleven option bytes of one view; true when confirmed.
bool ProprietesVue(VueRecord* view);
// Moves view `from` to index `to`; returns to. Negative indices, an index at or past the
// count, or from = to leave the list unchanged.
int16_t DeplaceVue(DocumentPartition* doc, int16_t from, int16_t to);

// The staves the dialog lists (group heads not of kind 4 and not kept out of views), in
// score order: their count and the staff of a row (null out of range).
int16_t NbPorteesListeVues(DocumentPartition* doc);
PorteeHandle PorteeListeVues(DocumentPartition* doc, int16_t row);
// The eleven option bytes in the order of the properties dialog's items 4 to 14.
uint8_t* OptionVue(VueRecord* view, int16_t k);

// Helpers of the running dialog (its lists are the module's).
void RemplitListeVues(DialogPtr dialog, DocumentPartition* doc, int16_t selected);
void RemplitListePorteesVue(DialogPtr dialog, DocumentPartition* doc, int16_t view);
// Row of the staves list: addable when no view is selected or the selected view does not
// show its staff; a row out of range counts as addable.
bool PorteeAjoutableVue(DocumentPartition* doc, int16_t row);
// Adds the selected addable staves to the current view (a new view when none is selected);
// the current view's index.
int16_t AjoutePorteesSelectionVue(DialogPtr dialog, DocumentPartition* doc, int16_t current);
// Row drawing of the staves list: gray when not addable.
void DessineLignePortee(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                        int16_t dataLength, ListHandle list);
// The dialog's lists while it runs (null otherwise): 3 staves, 4 views, 5 staves of the view.
ListHandle GetListeDialogueVues(int16_t item);
