// Options of the chord-grid editor dialog.
#pragma once

#include <cstdint>

// Option n (1 to 4) of the chord-grid editor is on.
bool GetOptionEditeurGrille(int16_t n);
void SetOptionEditeurGrille(int16_t n, bool on);
// All four off, as at start.
void ResetOptionsEditeurGrille();
