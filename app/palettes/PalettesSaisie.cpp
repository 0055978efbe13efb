#include "app/palettes/PalettesSaisie.h"

#include <cstring>

#include "engine/prefs/Prefs.h"
#include "engine/score/Score.h"
#include "engine/tools/click/Click.h"
#include "toolkit/core/StateResets.h"

namespace {
int16_t gModeEdition = 1;
uint8_t gAlteration = 2;
void ResetModeEdition() {
  gModeEdition = 1;
  gAlteration = 2;
}
[[maybe_unused]] const bool kModeEditionReset = RegisterStateReset(StateLayer::kUpper, ResetModeEdition);
}  // namespace

// Least form: no accidental palette; the stored code, none (2) until set.
uint8_t GetAlterationSaisie() { return gAlteration; }
void SetAlterationSaisie(uint8_t code) { gAlteration = code; }

// Least form: no note palettes; the event keeps its defaults, no mark, automatic stem.
bool AppliqueReglagesPaletteNote(PorteeHandle, EvenementRecord*, int32_t, MarqueRecord* marks) {
  if (marks != nullptr) std::memset(marks, 0, 4 * sizeof(MarqueRecord));
  return true;
}

// Least form: no Enregistre palette; keyboard recording is off.
bool EnregistreClavier() { return false; }

// Least form: no Edite palette; the stored mode (note input until set) as the modifier keys
// change it: Command deletes, Option selects, Shift with Command zooms; the zoom tool stays.
int16_t GetModeEditionCourant() {
  if (gModeEdition == 11) return gModeEdition;
  if (IsCommandDown()) return IsShiftDown() ? 11 : 2;
  if (IsOptionDown()) return 4;
  return gModeEdition;
}
void SetModeEditionCourant(int16_t mode) {
  gModeEdition = mode;
  InvalidePalettesMicroIconesFenetres();
}
