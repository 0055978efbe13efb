// The engraver settings dialog (1143): the files of the engraver folders in a list, the note
// units, the bar widths and the two switches; and the menu command that runs it on the
// front score.
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "toolkit/dialogs/IxelDialogs.h"

// 0 when the engraver accepts the units, else the warning's message: 460 when they grow
// from the whole note down, 592 when improved mode is on and a unit is more than twice the
// next shorter one.
int16_t VerifieReglagesGraveur(const ReglagesGraveur* r);
void RemplitItemsGraveur(DialogPtr d, const ReglagesGraveur* r);
// Reads the items into the record, its active flag set; false, the warning shown and the
// record unchanged, for units the engraver refuses.
bool LitItemsGraveur(DialogPtr d, ReglagesGraveur* r);
// Edits the record; with a document, apply shows and Cancel puts the score's settings back.
// True when closed with OK.
bool DialogueReglagesGraveur(DocumentPartition* doc, ReglagesGraveur* r);
// The menu command: the dialog on a copy of the front score's settings, stored on OK.
void EditeReglagesGraveurDocument(DocumentPartition* doc);
