#include "engine/stafftypes/EditeurGrille.h"

namespace {
// Play option, metronome, restart flag and the playing state of the chord-grid editor.
bool gOptions[5] = {};
}

bool GetOptionEditeurGrille(int16_t n) { return n >= 1 && n <= 4 && gOptions[n]; }

void SetOptionEditeurGrille(int16_t n, bool on) {
  if (n >= 1 && n <= 4) gOptions[n] = on;
}

void ResetOptionsEditeurGrille() {
  for (bool& o : gOptions) o = false;
}
