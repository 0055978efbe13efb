// The score selection and the walk over its symbols.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

typedef int32_t (*ActionSymbole)(PorteeHandle staff, int32_t n, void* arg);
typedef void (*FinActionSymbole)(PorteeHandle staff, void* arg);

// Calls `action` for each selected symbol of the score, then `fin` for each staff visited.
void ForEachSelectedSymbol(PartitionHandle score, ActionSymbole action, FinActionSymbole fin,
                           void* arg, int32_t flag, void* state);
// Selects staves a to b from time a to time b in the document's current score.
void SetScoreSelection(DocumentPartition* doc, int32_t staffA, int32_t timeA, int32_t timeB,
                       int32_t staffB, int32_t flag);
