// The single-document mode: its settings file in the install folder and its own start.
#pragma once

#include <cstdint>

// Reads the mode's settings (Data/Peltrane.txt); true when the mode is on.
bool LitReglagesPeltrane();
// The mode's own start; ends the process.
void LaunchPeltrane();
// The version of the mode's own sound bank.
int16_t VersionBasePeltrane();
