// The singing voice dialog (1189) of a staff: singing on or off, the voice chosen from the
// installed voices filtered by gender and language, and three knob values.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"

constexpr int16_t kDialogueVoixChant = 1189;

// Runs the dialog on the staff's singing block; true when confirmed with OK.
bool DialogueVoixChant(PorteeHandle staff);
// Drawing of the language filter (item 6) and of the voices list (item 5).
void DessineFiltreLangue(DialogPtr dialog, int16_t item);
void DessineListeVoix(DialogPtr dialog, int16_t item);

// The filters and the last voice chosen, kept from one dialog to the next: the gender
// (-1 none, 0, 1, 2) and the language ("" all).
int16_t GetFiltreGenreVoix();
const char* GetFiltreLangueVoix();
const char* GetNomDerniereVoix();
// The voices list while the dialog runs (null otherwise) and the voice of each row.
ListHandle GetListeVoixChant();
int16_t GetVoixLigneChant(int16_t row);
