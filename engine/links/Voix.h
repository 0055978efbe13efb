// The staves' voices (chords and beamed groups) kept up to date after edits of the events.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// The process-wide request to refresh voices after selection edits.
bool GetActualisationVoix();
void SetActualisationVoix(bool on);
// Every staff's changed runs re-beamed, their stems too when flag is not 0.
void ActualiseVoixPartition(PartitionHandle score, int16_t flag);
int32_t GetNbActualisationsVoix();
