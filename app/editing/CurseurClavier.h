// The keyboard caret of the score windows: an empty range on one staff taken as an insertion
// point, with a caret pitch (a staff line or space) moved by two commands.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// After a change of the shortcut table: the caret mode is on when the table has keys for
// both caret-pitch commands (-865 and -864).
void MetAJourModeCurseurClavier();
bool IsModeCurseurClavier();
// The caret pitch in staff steps above the staff's base line.
int16_t GetLigneCurseurClavier();
void SetLigneCurseurClavier(int16_t line);

// The caret codes -865 to -856 and -851; true when something was done (a note or rest in,
// a deletion, a caret or selection move).
bool ExecuteCommandeCurseur(PartitionHandle score, int32_t code, const char* data);
// The selection's end moves to the next event's start (forward), or its start back before
// the previous event; an empty staff moves by an eighth.
void EtendSelectionSymbole(PartitionHandle score, bool forward);
// In caret mode a selection rectangle at most one wide becomes a band 7 wider each side.
void ElargitRectCurseur(Rect* r);
// The caret mark at the caret pitch over the selection rectangle, in the score's view.
void DessineCurseurHauteur(PartitionHandle score, const Rect* selection);

void ResetCurseurClavier();
