// The staff chord settings dialog (1010): whether the staff carries chord symbols, how they
// are found, drawn and played.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct DocumentPartition;

constexpr int16_t kDialogueAccordsPortee = 1010;
constexpr int32_t kManchePiano = 4000;

// Runs the dialog on the staff; true on OK. Each click applies the items at once (the undo
// step recorded at opening takes them back).
bool DialogueAccordsPortee(PorteeHandle staff);
// The dialog on the first selected staff of the document's score; on OK its chord settings
// go to every other selected staff.
void DialogueAccordsSelection(DocumentPartition* doc);
// Stores the open dialog's items into the staff.
void LitReglagesAccords(DialogPtr dialog, PorteeHandle staff);
// The chord instrument the dialog opens with: the staff's when it is a used slot, else the
// first used one (-1 when none).
int16_t InstrumentAccordsInitial(PorteeHandle staff);
