#include "engine/prefs/Interruption.h"

namespace {

struct EtatInterruption {
  int32_t restants = -1;  // calls before the simulated request; -1 none
};
EtatInterruption gInterruption;

}  // namespace

// Least form: always false (no keyboard polling).
bool UserAbortRequested() {
  if (gInterruption.restants < 0) return false;
  if (gInterruption.restants > 1) {
    gInterruption.restants--;
    return false;
  }
  gInterruption.restants = 1;
  return true;
}

void SimuleDemandeArret(int32_t n) { gInterruption.restants = n < 0 ? -1 : (n == 0 ? 1 : n); }

void ResetInterruption() { gInterruption = EtatInterruption{}; }
