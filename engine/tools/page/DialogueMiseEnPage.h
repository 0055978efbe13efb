// The page setup dialog (1042): scale, margins, bar range, headers, system rules and extra
// material of one page setup, and for a document's own setup the staves it shows.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"
#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kDialogueMiseEnPage = 1042;

// Edits the record in place; true when closed with OK. doc may be null (no staff list, no page
// format button); notLive: the record is not the document's own page setup (a copy), so no
// apply button, no staff list and no refresh on OK; offerPageFormat 0 hides the page format
// button. The document's own setup is stored back into the document when applied or confirmed.
bool DialogueMiseEnPage(DocumentPartition* doc, PageSetup* setup, int16_t notLive, int16_t offerPageFormat);
// The same dialog on the score's page record under the name the print preview uses.
inline bool ApplyToWholeScore(DocumentPartition* doc, PageSetup* setup, int16_t notLive, int16_t offerPageFormat) {
  return DialogueMiseEnPage(doc, setup, notLive, offerPageFormat);
}
// Copies the dialog's items into the record, each brought into range; *changed is set when the
// scale changed.
void LitDialogueMiseEnPage(DialogPtr dialog, PageSetup* setup, bool* changed);
// The document's page setup of that kind through the dialog (live, page format offered); true
// when confirmed.
bool DialogueMiseEnPageDocument(DocumentPartition* doc, int32_t kind);
