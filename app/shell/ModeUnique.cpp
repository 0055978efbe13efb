#include "app/shell/ModeUnique.h"

#include <cstdlib>

#include "app/shell/Shell.h"

// Least form: the mode's settings file is not looked for: the mode stays off.
bool LitReglagesPeltrane() {
  SetKioskMode(false);
  return false;
}

// Least form: the mode has no start of its own: the process ends with status 0.
void LaunchPeltrane() { std::exit(0); }

// Least form: no sound bank of its own (version 0).
int16_t VersionBasePeltrane() { return 0; }
