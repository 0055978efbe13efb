// Conversions between ticks and milliseconds through a score's tempo, and the sample-stream lock.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Milliseconds of a tick position through the score's tempo map (played order when set).
int32_t TicksEnMillisecondes(PartitionHandle score, int32_t ticks, int32_t playedOrder);
int32_t MillisecondesEnTicks(PartitionHandle score, int32_t ms, int32_t playedOrder);

// Lock 257 guards the sample streams.
constexpr int32_t kVerrouSon2 = 257;
void VerrouilleSon2();
void DeverrouilleSon2();
