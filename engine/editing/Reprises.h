// The play order derived from the bar actions, and the upkeep of its entries.
#pragma once

#include "engine/score/PorteeOps.h"

// Play time, pass and measure start of every entry, from its measure, in table order.
void RecalculeEntreesOrdreLecture(PartitionHandle score);
// Rebuilds the score's play order from its bar actions; a forced list keeps its measures.
void CalculeOrdreLecture(PartitionHandle score);
// Sorts the bar actions by measure.
void TrieActionsMesures(PartitionHandle score);
