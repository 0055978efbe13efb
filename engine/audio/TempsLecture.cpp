#include "engine/audio/TempsLecture.h"

#include "engine/score/Score.h"
#include "toolkit/threads/IxelLocks.h"

// Least form: at the score tempo (`TempsVersMs`, `MsVersTemps`); the tempo maps are not read.
int32_t TicksEnMillisecondes(PartitionHandle score, int32_t ticks, int32_t) {
  return TempsVersMs(score, ticks);
}

// Least form: at the score tempo (`TempsVersMs`, `MsVersTemps`); the tempo maps are not read.
int32_t MillisecondesEnTicks(PartitionHandle score, int32_t ms, int32_t) {
  return MsVersTemps(score, ms);
}

void VerrouilleSon2() { AcquireLock(kVerrouSon2); }

void DeverrouilleSon2() { ReleaseLock(kVerrouSon2); }
