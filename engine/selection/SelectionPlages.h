// Symbol ranges of a score's selection, per staff, and the delete and backspace commands.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/SelectionPartition.h"

// Start, end and staff range of a selection, in order.
struct SelectionNormalisee {
  int32_t debut, fin;
  int32_t premiere, derniere;
};


// A selection is active (its flag is set).
bool EstSelectionActive(PartitionHandle score);
// The selection put in order: staves inside the score, start before end.
void GetSelectionNormalisee(PartitionHandle score, SelectionNormalisee* out);
bool SelectionContientSymboles(PartitionHandle score);
// As SelectionContientSymboles, else whether symbols are selected one by one.
bool SelectionNonVide(PartitionHandle score);
// More than half of the (shown) staves lie in the selected staff range.
bool SelectionMajoritePortees(PartitionHandle score);

// Deletes the selected symbols, setting each staff's cut length.
void SupprimeSymbolesSelection(PartitionHandle score);
// The symbol and object part of the delete command; 1.
int32_t EffaceSymbolesSelection(PartitionHandle score);
// The delete command; with keepAlignment 0 the staves are realigned afterwards. 1.
int32_t EffaceSelection(PartitionHandle score, int16_t keepAlignment);
// The backspace command; 1.
int32_t SupprimeSymbolePrecedent(PartitionHandle score);
// Puts the insertion cursor at `time` on staff `staff` (the selection start and end, first and
// last selected staff); `show` and `scroll` ask for the cursor to be drawn and kept in view.
void SelectStaffRange(DocumentPartition* doc, int32_t time, int16_t staff, int16_t show, int16_t scroll);
