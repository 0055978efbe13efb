// Editing bar repeat symbols: a symbol put over bars, and a symbol replaced by a copy of
// the bars it repeats.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Replaces the bars from the one under x by one symbol of count bars (4, 2, else 1).
// False when the symbol could not be inserted (the undo step is then taken back).
bool InsereRepetitionMesures(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t count);
// Replaces the symbol at event n by a copy of the bars it repeats; the clipboard, the
// selection and the copy filter are left as they were. False when n is no symbol or the
// bars it repeats would lie before bar 0.
bool EclateRepetitionMesures(DocumentPartition* doc, PorteeHandle staff, int32_t n);
