#include "engine/prefs/UnitesLongueur.h"

namespace {
bool gCm = true;
}

bool IsCm() { return gCm; }
void SetIsCm(bool cm) { gCm = cm; }
