// The jump targets of a score window: adding, renaming and deleting them, jumping and
// playing from them, and their popup menus.
#pragma once

#include <cstdint>

struct DocumentPartition;

// The rename dialog on target index; a name another target holds becomes "<name> - 2",
// "<name> - 3" ... True when confirmed.
bool RenommeCible(DocumentPartition* doc, int32_t index);
// Adds a target on the measure and asks its name; cancelled, the list stays as it was.
void NouvelleCible(DocumentPartition* doc, int16_t measure);
// Deletes the target on the measure with its automatic mark.
void SupprimeCible(DocumentPartition* doc, int16_t measure);
// Goes to the next (1) or previous (other values) target from the selection's first measure.
void SauteCible(DocumentPartition* doc, int32_t direction);
void CibleSuivante(DocumentPartition* doc);
void CiblePrecedente(DocumentPartition* doc);
// Plays the score from the target's measure; the play start and range option come back.
void JoueDepuisCible(DocumentPartition* doc, int32_t index);
// The popup of the targets that plays from the chosen one (point: h high, v low).
void PopupJouerCible(DocumentPartition* doc, int32_t point);
// The targets popup of the score window (point: h high, v low).
void PopupCibles(DocumentPartition* doc, int32_t point);
