// The score selection and the walk over its symbols.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Per-symbol callback: (staff, symbol index, value, out flag or null) -> a small result.
// A callback with no use for the flag writes 0 into it when given.
typedef int32_t (*ActionSymbole)(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
typedef void (*FinActionSymbole)(PorteeHandle staff, void* value);

// Calls `action` for each selected symbol of the score (the selected time range of each
// selected staff, or the individually selected symbols), then `fin` for each staff
// visited. True when a callback set its flag; `out` (may be null) receives it too.
bool ForEachSelectedSymbol(PartitionHandle score, ActionSymbole action, FinActionSymbole fin,
                           void* value, int32_t flag, uint8_t* out);
// Selects staves a to b from time a (not below -2) to time b in the document's current
// score, as an active range selection.
void SetScoreSelection(DocumentPartition* doc, int32_t staffA, int32_t timeA, int32_t timeB,
                       int32_t staffB, int32_t flag);
// Where the individually selected symbols lie: first and last staff carrying them, the
// earliest start and the latest end; -1 in each when none.
void GetPositionCollageSymboles(PartitionHandle score, int16_t* first, int16_t* last, int32_t* time,
                                int32_t* end);
// Individual mode and each staff's selected-symbols flag again from the symbols that
// carry the selected bit.
void RecalculeSelectionSymboles(PartitionHandle score);
// Clears the selected bit of every symbol and each staff's selected-symbols flag.
void DeselectionneSymboles(PartitionHandle score);
