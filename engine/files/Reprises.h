// The play order derived from the bar actions, and the upkeep of its entries.
#pragma once

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/PorteeOps.h"

// Play time, pass and measure start of every entry, from its measure, in table order.
void RecalculeEntreesOrdreLecture(PartitionHandle score);
// Play time, pass and measure start of every entry of `list` (an 'T099' block).
void CalculeTempsOrdreLecture(PartitionHandle score, Handle list);
// Rebuilds the score's play order from its bar actions: repeats, voltas and jumps unfolded.
// A forced list keeps its measures; a score without bar actions gets no list.
void CalculeOrdreLecture(PartitionHandle score);
// The target bar of a jump action, or -1; sets the flags the action asks for.
int32_t ResoutRenvoi(PartitionHandle score, const ActionMesure* action, int32_t startBar,
                     bool* jumpPending, bool* stop, bool* alCoda, bool* alFine);
// Sorts the bar actions by bar, then by class inside a bar (a stable sort); returns the new
// position of the action that stood at `index` (-1 follows none).
int32_t TrieActionsMesure(PartitionHandle score, int32_t index);
void TrieActionsMesures(PartitionHandle score);
