// Conversions between ticks and milliseconds through a score's tempo, and the sample-stream lock.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// One segment of a tempo map ('T106'): from its first tick on, a constant ms per tick.
struct SegmentTempo {
  int32_t debutTick;  // in the map's own time line
  float debutMs;
  double msParTick;   // 1.4880952380952381 / tempo
};

// A tempo map of the score in played order (repeats unrolled) or plain order; null when it
// cannot be allocated. The conversions build the map they need and keep it in the score.
Handle ConstruitCarteTempo(PartitionHandle score, bool ordreJeu);
// Milliseconds of a tick position through the score's tempo map (played order when set);
// 0 for a null score or a map that cannot be built.
int32_t TicksEnMillisecondes(PartitionHandle score, int32_t ticks, int32_t playedOrder);
int32_t MillisecondesEnTicks(PartitionHandle score, int32_t ms, int32_t playedOrder);

// Lock 257 guards the sample streams.
constexpr int32_t kVerrouSon2 = 257;
void VerrouilleSon2();
void DeverrouilleSon2();
// Lock 257 only when no other thread holds it.
bool EssaieVerrouilleSon2();
