#include "app/palettes/PalettesSaisie.h"

#include "app/palettes/PalettesNotes.h"

#include <cstring>

#include "engine/prefs/Prefs.h"
#include "engine/score/Score.h"
#include "engine/tools/click/Click.h"
#include "toolkit/core/StateResets.h"

namespace {
int16_t gModeEdition = 1;
void ResetModeEdition() { gModeEdition = 1; }
[[maybe_unused]] const bool kModeEditionReset = RegisterStateReset(StateLayer::kUpper, ResetModeEdition);
}  // namespace

uint8_t GetAlterationSaisie() { return GetAlterationPalette(); }
void SetAlterationSaisie(uint8_t code) { SetAlterationPalette(code); }

// Least form: no Enregistre palette; keyboard recording is off.
bool EnregistreClavier() { return false; }

// Least form: no Edite palette; the stored mode (note input until set) as the modifier keys change
//   it: Command deletes, Option selects, Shift with Command zooms; the zoom tool stays; while the
//   mode is note input, the clef palette's toggles give 12, 13, 14 or 21; a negative mode (the
//   palettes' reset) is note input.
int16_t GetModeEditionCourant() {
  if (gModeEdition == 11) return gModeEdition;
  if (IsCommandDown()) return IsShiftDown() ? 11 : 2;
  if (IsOptionDown()) return 4;
  if (gModeEdition == 1) {
    if (GetInsertionCle()) return 12;
    if (GetInsertionArmure()) return 13;
    if (GetInsertionChiffrage()) return 14;
    if (GetInsertionClefItem5()) return 21;
  }
  return gModeEdition;
}
// Least form: no Edite palette; the stored mode (note input until set) as the modifier keys change
//   it: Command deletes, Option selects, Shift with Command zooms; the zoom tool stays; while the
//   mode is note input, the clef palette's toggles give 12, 13, 14 or 21; a negative mode (the
//   palettes' reset) is note input.
void SetModeEditionCourant(int16_t mode) {
  gModeEdition = mode < 0 ? int16_t{1} : mode;
  InvalidePalettesMicroIconesFenetres();
}
