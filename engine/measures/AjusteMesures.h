// Trimming measures to their content: each measure of a range loses the blank time that
// ends it on every shown standard staff and takes the time signature of its new length.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/dialogs/IxelDialogs.h"

// Dialog 1047 on the selection's measures, then the trimming as one undo step; true when
// confirmed.
bool DialogueAjusteMesures(DocumentPartition* doc);
// The measure dialog of the edit codes: the same dialog and trimming.
inline bool DialogueTraitementMesures(DocumentPartition* doc) {
  return DialogueAjusteMesures(doc);
}
// Dialog 1047 with its count (3) and first-measure (4) fields only, or also the signature
// switch, on the selection's measures, titled with message `titre`; null when it cannot open.
DialogPtr OuvreDialogueMesuresSelection(PartitionHandle score, int16_t titre, int16_t libelleNombre,
                                       bool avecSignatures);
// Trims `count` measures from `first` (last first); with `showSignatures` the measures whose
// played signature changed show it. Returns 0.
int16_t AjusteMesures(PartitionHandle score, int16_t first, int16_t count, bool showSignatures);
