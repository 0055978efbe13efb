#include "engine/prefs/PositionMusicale.h"

namespace {
bool gPrecise = false;
}

// Least form: a stored switch; not read from or saved to SetupTheme.cfg.
bool GetPreciseMusicPosition() { return gPrecise; }
// Least form: a stored switch; not read from or saved to SetupTheme.cfg.
void SetPreciseMusicPosition(bool on) { gPrecise = on; }
