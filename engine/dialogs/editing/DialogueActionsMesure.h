// The bar actions dialog: every bar action of a score and the played order in one place,
// with the short label, the list row and the sentence of an action.
//
// Public headers of engine/dialogs/editing/:
//   ChampsNomPortee.h ChoixIcones.h CouchesVelocite.h DialogueActionsMesure.h DialogueCourbe.h DialogueModification.h
//   DureesLiaisons.h EditeurGrilleAccords.h EditeurIcones.h FiltrageVelocite.h MarqueTempo.h
//   MenuGroupePortee.h OperationsCourbe.h
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/PorteeOps.h"

// The short label of an action (string list 1064, "???" for an unknown code).
char* NomCourtActionMesure(const ActionMesure* action, char* out, size_t size);
// The list row: "%c %d %s", '*' for a playback action, then the parameter, count or passes.
void LigneActionMesure(const ActionMesure* action, char* out, size_t size);
// The sentence in words of an action of the score.
void PhraseActionMesure(PartitionHandle score, const ActionMesure* action, char* out, size_t size);
// Runs dialog 1132 on the document's current score with action `first` selected; true on OK.
bool DialogueActionsMesure(DocumentPartition* doc, int32_t first);
