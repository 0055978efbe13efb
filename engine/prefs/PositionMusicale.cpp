#include "engine/prefs/PositionMusicale.h"

namespace {
bool gPrecise = false;
}

bool GetPreciseMusicPosition() { return gPrecise; }
void SetPreciseMusicPosition(bool on) { gPrecise = on; }
