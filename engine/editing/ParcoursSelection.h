// The walk over the selected symbols of a score: the range of each selected staff or the
// symbols selected one by one, with an action called on each.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Per-symbol callback: (staff, symbol index, value, out flag or null) -> a small result.
// A callback with no use for the flag writes 0 into it when given; the flag says the
// callback changed the symbol.
typedef int32_t (*ActionSymbole)(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
typedef void (*FinActionSymbole)(PorteeHandle staff, void* value);

// Calls `action` for each selected symbol of the score (the range of each selected staff,
// first symbol first, or the symbols selected one by one), then `fin` for each staff where an
// action answered non-zero. With `safe` set every selected symbol is visited once, first
// symbol first, whatever the actions insert or delete. True when an action set its flag;
// `out` (may be null) receives it too.
bool ForEachSelectedSymbol(PartitionHandle score, ActionSymbole action, FinActionSymbole fin,
                           void* value, int32_t safe, uint8_t* out);
// The symbol-by-symbol branch of ForEachSelectedSymbol; false without selected symbols.
bool ForEachSelectedSymbolOfScore(PartitionHandle score, ActionSymbole action, FinActionSymbole fin,
                                  void* value, int32_t safe);
