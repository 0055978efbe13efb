/*
 * Holds one on/off flag behind a getter and a setter; it starts off, and the engine state reset
 * turns it off.
 */
#include "engine/files/ModeRecherche.h"
#include "toolkit/core/StateResets.h"

namespace {
bool gModeQuintle = false;
void ResetModeQuintle() { gModeQuintle = false; }
[[maybe_unused]] const bool kModeQuintleReset = RegisterStateReset(StateLayer::kEngine, ResetModeQuintle);
}  // namespace

bool EstModeQuintle() { return gModeQuintle; }

void SetModeQuintle(bool on) { gModeQuintle = on; }
