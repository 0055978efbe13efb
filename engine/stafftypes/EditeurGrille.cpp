#include "engine/stafftypes/EditeurGrille.h"

namespace {
bool gOptions[5] = {};
}

// Least form: the editor's four options as flags.
bool GetOptionEditeurGrille(int16_t n) { return n >= 1 && n <= 4 && gOptions[n]; }

// Least form: the editor's four options as flags.
void SetOptionEditeurGrille(int16_t n, bool on) {
  if (n >= 1 && n <= 4) gOptions[n] = on;
}
