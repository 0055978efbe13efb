#include "engine/score/SaisieCourante.h"

#include <cstring>

#include "toolkit/core/StateResets.h"

namespace {

struct SaisieCourante {
  int32_t duree = 40320;
  int32_t ratio = 0;
  uint8_t tuplet[10] = {3, 2};
  uint8_t style = 0;
  bool tablature = false;
  int16_t posCase = 0;
  int16_t cordeCase = 0;
  bool tupletActif = false;
  uint8_t ratioDuree = 0x23, affichageDuree = 0;
  int16_t modeGrace = 0;
};
SaisieCourante gSaisie;
void ResetSaisieCourante() { gSaisie = SaisieCourante{}; }
[[maybe_unused]] const bool kSaisieCouranteReset =
    RegisterStateReset(StateLayer::kEngine, ResetSaisieCourante);

}  // namespace

uint8_t OptionPalette27 = 0;
uint8_t ModeInsertion = 0;

namespace {
void ResetOptionPalette27() {
  OptionPalette27 = 0;
  ModeInsertion = 0;
}
[[maybe_unused]] const bool kOptionPalette27Reset =
    RegisterStateReset(StateLayer::kEngine, ResetOptionPalette27);
}  // namespace

int32_t GetDureeCourante() { return gSaisie.duree; }
void SetDureeCourante(int32_t ticks) { gSaisie.duree = ticks; }
int32_t GetCodeRatioCourant() { return gSaisie.ratio; }
void SetCodeRatioCourant(int32_t code) { gSaisie.ratio = code; }

// Least form: stored values the duration palette sets; a chosen rest's own tuplet is not taken.
bool GetRatioNoteCourant(uint8_t* ratio, uint8_t* affichage) {
  if (!gSaisie.tupletActif) return false;
  if (ratio != nullptr) *ratio = gSaisie.ratioDuree;
  if (affichage != nullptr) *affichage = gSaisie.affichageDuree;
  return true;
}
// Least form: stored values the duration palette sets; a chosen rest's own tuplet is not taken.
void SetRatioDuree(uint8_t ratio, uint8_t affichage) {
  gSaisie.ratioDuree = ratio;
  gSaisie.affichageDuree = affichage;
  gSaisie.tupletActif = true;
}
// Least form: stored values the duration palette sets; a chosen rest's own tuplet is not taken.
void SetTupletDureeActif(bool on) { gSaisie.tupletActif = on; }
void CopieRatioDuree(uint8_t* ratio, uint8_t* affichage) {
  if (ratio != nullptr) *ratio = gSaisie.ratioDuree;
  if (affichage != nullptr) *affichage = gSaisie.affichageDuree;
}
// Least form: stored values the duration palette sets; no palette redraw.
int16_t GetModeNoteGrace() { return gSaisie.modeGrace; }
// Least form: stored values the duration palette sets; no palette redraw.
void SetModeNoteGrace(int16_t mode) {
  gSaisie.modeGrace = mode;
  if (mode != 0) gSaisie.duree = 0;
}

void InitTupletCourant(uint8_t* description) {
  if (description != nullptr) std::memcpy(description, gSaisie.tuplet, sizeof(gSaisie.tuplet));
}

void SetTupletCourant(const uint8_t* description) {
  if (description != nullptr) std::memcpy(gSaisie.tuplet, description, sizeof(gSaisie.tuplet));
}

// Least form: stored values, false and 0 until a palette sets them.
uint8_t StyleCourantPaletteNotes() { return gSaisie.style; }
void SetStyleCourantPaletteNotes(uint8_t style) { gSaisie.style = style; }
// Least form: stored values, false and 0 until a palette sets them.
bool OptionPaletteTablature() { return gSaisie.tablature; }
void SetOptionPaletteTablature(bool on) { gSaisie.tablature = on; }

// Least form: stored values; no palette refresh.
void SetPosCaseTablature(int16_t value) { gSaisie.posCase = value; }
// Least form: stored values; no palette refresh.
void SetCordeCaseTablature(int16_t value) { gSaisie.cordeCase = value; }
// Least form: stored values; no palette refresh.
int16_t GetPosCaseTablature() { return gSaisie.posCase; }
// Least form: stored values; no palette refresh.
int16_t GetCordeCaseTablature() { return gSaisie.cordeCase; }
