#include "engine/prefs/UnitesLongueur.h"

namespace {
bool gCm = true;
}

// Least form: a stored switch, centimetres at start; not read from or saved to the preferences.
bool IsCm() { return gCm; }
// Least form: a stored switch, centimetres at start; not read from or saved to the preferences.
void SetIsCm(bool cm) { gCm = cm; }
