#include "app/palettes/PalettesSaisie.h"

#include "app/palettes/PalettesNotes.h"

#include <cstring>

#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "engine/links/ScoreLinks.h"
#include "engine/paths/Paths.h"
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

namespace {

// The button of each mode 1..11 (0: none).
constexpr int16_t kItemDuMode[11] = {2, 4, 5, 3, 6, 0, 0, 0, 0, 0, 7};

void SauveEtatEdite() { CfgEcritEntier("ModeEdite", gModeEdition); }

// A stored mode outside the palette's 0..11 is note input.
void LitEtatEdite(const char* key) {
  if (std::strcmp(key, "ModeEdite") != 0) return;
  const int16_t v = CfgLitShort();
  gModeEdition = v >= 0 && v <= 11 ? v : int16_t{1};
}

int16_t EtatItemEdite(int16_t item) {
  return gModeEdition >= 1 && gModeEdition <= 11 && kItemDuMode[gModeEdition - 1] == item ? 1 : 0;
}

}  // namespace

// Least form: no template 6000, so the Edite palette never opens (no tool buttons, zoom display
//   or service buttons); its raw mode is kept, shown as its button state and saved as
//   "ModeEdite"; the effective mode leaves out the miscellaneous palette's objects and the
//   duration palette's repetition marks, which no palette sets yet.
void InstallePaletteEdite() {
  CreePalette(6000, "Edite", 1, 1, 0, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, SauveEtatEdite,
              LitEtatEdite, nullptr, EtatItemEdite);
}

int16_t GetModeEditionBrut() { return gModeEdition; }

// Command (with Shift, or over the zoom tool) zooms, else erases; Option selects but over the
// zoom tool; in note input the first palette choice that asks for a click gives its own mode.
int16_t GetModeEditionCourant() {
  const bool shift = IsShiftDown(), commande = IsCommandDown(), option = IsOptionDown();
  if (commande && shift) return 11;
  if (commande || option) return gModeEdition == 11 ? int16_t{11} : commande ? int16_t{2} : int16_t{4};
  if (gModeEdition != 1) return gModeEdition;
  if (GetInsertionCle()) return 12;
  if (GetInsertionClefItem5()) return 21;
  if (GetInsertionArmure()) return 13;
  if (GetInsertionChiffrage()) return 14;
  if (ChoixPaletteDivers != 0) return 10;
  if (GetModeNoteGrace() != 0) return 17;
  return 1;
}

// A negative mode (the palettes' reset) is note input.
void SetModeEditionCourant(int16_t mode) {
  const int16_t n = mode < 0 ? int16_t{1} : mode;
  if (n == gModeEdition) return;
  gModeEdition = n;
  UpdateUserPaletteItems(6000);
  InvalidePalettesMicroIconesFenetres();
}
