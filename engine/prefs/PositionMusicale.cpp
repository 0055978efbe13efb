/*
 * Reads and writes one switch of the shared general preferences record, in memory.
 */
#include "engine/prefs/PositionMusicale.h"

#include "engine/score/ReglagesGeneraux.h"

bool GetPreciseMusicPosition() { return ReglagesGeneraux().PreciseMusicPosition != 0; }
void SetPreciseMusicPosition(bool on) { ReglagesGeneraux().PreciseMusicPosition = on ? 1 : 0; }
