// Cutting a measure in two at a time inside it (for a clef or settings change there) and
// joining the halves back.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Splits the measure of the current score that holds `temps` at that time (the end of a
// measure-filling rest the time falls well inside); true when split. `mesure` always gets
// the index of the measure after the one holding the time.
bool CoupeMesureAuTemps(DocumentPartition* doc, PorteeHandle staff, int32_t temps, int16_t* mesure);
// Joins measure n with measure n-1 when n-1 is the first half of a split measure and no
// shown staff has a settings entry of its own at n.
void FusionneMesureAvecPrecedente(DocumentPartition* doc, int16_t n);
