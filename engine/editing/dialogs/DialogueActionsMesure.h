// The bar actions dialog: every bar action of a score and the played order in one place,
// with the short label, the list row and the sentence of an action.
//
// Public headers of engine/editing/dialogs/:
//   DialogueActionsMesure.h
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

// Headers of this module that its callers outside reach through this one:
#include "engine/editing/dialogs/ChoixIcones.h"
#include "engine/editing/dialogs/CouchesVelocite.h"
#include "engine/editing/dialogs/DialogueCourbe.h"
#include "engine/editing/dialogs/FiltrageVelocite.h"
#include "engine/editing/dialogs/DialogueModification.h"
#include "engine/editing/dialogs/DureesLiaisons.h"
#include "engine/editing/dialogs/EditeurGrilleAccords.h"
#include "engine/editing/dialogs/EditeurIcones.h"
#include "engine/editing/dialogs/MarqueTempo.h"
#include "engine/editing/dialogs/MenuGroupePortee.h"
