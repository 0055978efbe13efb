// The organ definition dialog (1073): the pipes by track, their notes and tracks, the book's
// measures and printing options, organ files; and the organ book command that opens it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/organ/FichiersOrgue.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// Runs the dialog on the current definition (first read from "OrgStd.prf"); in print mode the
// book's items show. True when confirmed: the definition is then copied for printing and
// written to "OrgStd.prf".
bool DialogueOrgue(DocumentPartition* doc, bool printMode);

// The dialog's helpers, on the open dialog and the current definition.
bool ValideTuyauCourant(DialogPtr d);
void AfficheTuyauCourant(DialogPtr d);
void RemplitListeTuyaux(DialogPtr d);
bool LitReglagesOrgue(DialogPtr d);
// The entry being edited (0 = first track).
int32_t TuyauOrgueCourant();

// A pipe from its typed name ("C", "F#", "Bb", letters or syllables) and octave text:
// 0 with *note set, 1 for a name that is no note, 2 for an octave outside -1..9 or a note
// beyond 127. An empty name gives 0 with no pipe (note 0).
int16_t LitTuyauOrgue(const char* name, const char* octave, uint8_t* note);
// The list line of a used entry ("#3 F3", and in per-pipe layout ",17.25mm,2.00mm ||", with
// "^err" when its track starts before the previous used entry's ends).
void LigneTuyauOrgue(const DefinitionOrgue& d, int32_t index, char* out, size_t size);
// The list's edits: swap with the next entry; reverse the entries from the first to the last
// used one; insert an empty entry (the last is lost); delete one (later ones move up).
void EchangeTuyauxOrgue(DefinitionOrgue* d, int32_t index);
void InverseTuyauxOrgue(DefinitionOrgue* d);
void InsereTuyauOrgue(DefinitionOrgue* d, int32_t index);
void SupprimeTuyauOrgue(DefinitionOrgue* d, int32_t index);

// Print > Print an organ book...: the organ dialog in print mode, once its document allows
// printing.
void ImprimeCartonOrgue(DocumentPartition* doc);

// Adapt to an organ...: the notes of the staff (null: of the score) checked against the organ
// dialog's definition, reported with the transposition that would suit best (dialog 1131), then
// moved to their pipes or, when no pipe plays them, coloured; one undo step.
void AdaptePartitionOrgue(DocumentPartition* doc, PorteeHandle staff);
// The staff menus' report of same-pitch notes that overlap on other staves: each pair written to
// the program's log (message 655); the count.
int32_t VerifieChevauchementsOrgue(DocumentPartition* doc, PorteeHandle staff);
// Installs it as the staff menus' command.
void InstalleCommandesOrgue();
// Dialog 1131's item that shows the chosen colour.
void DessineCouleurChoisie(DialogPtr dialog, int16_t item);
