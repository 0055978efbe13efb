#include "engine/files/ModeRecherche.h"

namespace {
bool gModeQuintle = false;
}  // namespace

bool EstModeQuintle() { return gModeQuintle; }

void SetModeQuintle(bool on) { gModeQuintle = on; }
