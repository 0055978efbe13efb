// The accompaniment choice dialog (1008) of a range of the accompaniments matrix: the range's
// accompaniment, measures and colours, and the score's list of accompaniments (new, duplicate,
// rename, delete, edit, import from another score file, listen).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/lists/IxelLists.h"

constexpr int16_t kDialogueChoixAccompagnement = 1008;

// Runs dialog 1008 for the matrix's current range; true when an accompaniment was chosen.
// Nothing without a current range (only playback restarts).
bool DialogueChoixAccompagnement(PartitionHandle score, Handle matrix);
// The list's rows: " None", then "1name" for an accompaniment a range uses and "0name" for
// one none uses; row (when >= 0) selected and scrolled into view.
void RemplitListeAccompagnements(ListHandle list, PartitionHandle score, int16_t row);
// The row text of accompaniment n (-1: the row of none), as the list shows it.
void TexteLigneAccompagnement(PartitionHandle score, int16_t n, char* out, int32_t size);

// Asks a new name for accompaniment n (in place over row when given, else in the name
// dialog); a name another accompaniment has gives warning 145 and asks again; an unchanged
// name that is not empty is taken. With undo an undo step of the document is recorded first.
// 0 when cancelled.
int16_t RenommeAccompagnement(PartitionHandle score, int16_t n, const Rect* row, bool undo);
// The same in the name dialog, without undo.
int16_t NommeNouvelAccompagnement(PartitionHandle score, int16_t n);

// Deletes accompaniment n, asking message 44 first when a range of the matrix uses it; true
// when deleted.
bool SupprimeAccompagnementDemande(PartitionHandle score, int16_t n);

// Copies the accompaniments of source into score: a name already used asks alert 137 (1 stops,
// 2 replaces it, 3 keeps the existing one, 4 keeps every existing one, 5 replaces every one)
// unless an answer for all was given. A copied accompaniment takes this score's instrument of
// its instrument's name, else a new slot with a copy of source's instrument. The number of
// accompaniments copied; -1 when stopped (those copied before stay).
int32_t ImporteAccompagnementsDe(PartitionHandle score, PartitionHandle source);
