// Sung voices kept up to date after edits of the events.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// The process-wide request to refresh voices after selection edits.
bool GetActualisationVoix();
void SetActualisationVoix(bool on);
void ActualiseVoixPartition(PartitionHandle score, int16_t flag);
int32_t GetNbActualisationsVoix();
