/*
 * Holds the note-input choices in one file-local record and works out from them how long the next
 * note is. The setters store what a palette chose, and the getters hand it back to the edits.
 * While a rest is chosen, dots and tuplet come from the rest fields instead of the duration
 * fields, but the note value is shared by both. Two option bytes live outside the record, so two
 * reset functions are registered to bring everything back to its start state.
 */
#include "engine/score/SaisieCourante.h"

#include <cstring>

#include "toolkit/core/StateResets.h"

namespace {

// The initializers are the start state: the reset assigns a fresh record, so a field added here is
// reset with no further code.
struct SaisieCourante {
  int32_t duree = 40320;
  int32_t pointe = 0;
  // Kept apart from ratioDuree and ratioSilence: storing one leaves the others as they were, and
  // GetDureeCourante does not read this one.
  uint8_t tuplet[10] = {3, 2};
  uint8_t style = 0;
  bool tablature = false;
  int16_t posCase = 0;
  int16_t cordeCase = 0;
  bool souffle = true;
  int16_t bend = 0;
  bool tupletActif = false;
  TupletRecord ratioDuree = TupletRecordInitial(3);
  int16_t modeGrace = 0;
  bool silence = false;
  int32_t pointeSilence = 0;
  bool tupletSilenceActif = false;
  TupletRecord ratioSilence = TupletRecordInitial(5);
};
SaisieCourante gSaisie;
void ResetSaisieCourante() { gSaisie = SaisieCourante{}; }
// The variable exists for its initializer, which registers the reset during static initialization.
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

// 0x23 holds 3 in the low nibble and 2 in the high one, so GetDureeCourante multiplies by 2 and
// divides by 3.
TupletRecord TupletRecordInitial(uint8_t taille) { return TupletRecord{0x23, 0, {0, 0, taille, 0, 0, 0, 0, 0}}; }

int32_t GetDureeBrute() { return gSaisie.duree; }
void SetDureeBrute(int32_t ticks) { gSaisie.duree = ticks; }

int32_t GetDureeCourante() {
  // 64 bits, because the ratio multiplies by up to 15 before it divides.
  int64_t d = gSaisie.duree;
  TupletRecord t{};
  if (GetRatioNoteCourant(&t)) {
    const int32_t notes = t.ratio & 0x0F, normales = t.ratio >> 4;
    // Multiplying first keeps the remainder: 40320 * 2 / 3 = 26880. A record with 0 notes leaves
    // the value unscaled instead of dividing by zero.
    if (notes > 0) d = d * normales / notes;
  }
  const int32_t pointe = GetCodePointeCourant();
  // Dots add to the scaled value: 26880 becomes 40320 with one dot and 47040 with two.
  if (pointe == 1) d = d + d / 2;
  else if (pointe == 2) d = d + d / 2 + d / 4;
  return static_cast<int32_t>(d);
}

int32_t GetCodePointeCourant() { return gSaisie.silence ? gSaisie.pointeSilence : gSaisie.pointe; }
int32_t GetTypePointeDuree() { return gSaisie.pointe; }
void SetTypePointeDuree(int32_t n) { gSaisie.pointe = n >= 0 && n < 3 ? n : 0; }

bool GetRatioNoteCourant(TupletRecord* out) { return gSaisie.silence ? GetRatioSilence(out) : GetRatioDuree(out); }

bool GetRatioDuree(TupletRecord* out) {
  // With the switch off, the caller's record is left untouched. A null pointer just asks for the
  // switch.
  if (!gSaisie.tupletActif) return false;
  if (out != nullptr) *out = gSaisie.ratioDuree;
  return true;
}
void CopieRatioDuree(TupletRecord* out) {
  if (out != nullptr) *out = gSaisie.ratioDuree;
}
void SetRatioDuree(const TupletRecord& record) {
  gSaisie.ratioDuree = record;
  gSaisie.tupletActif = true;
}
bool IsTupletDureeActif() { return gSaisie.tupletActif; }
// Moves the switch alone; the stored record survives, so switching on again brings back the last
// ratio.
void SetTupletDureeActif(bool on) { gSaisie.tupletActif = on; }

bool IsSilenceChoisiSaisie() { return gSaisie.silence; }
void SetSilenceChoisiSaisie(bool chosen) { gSaisie.silence = chosen; }
int32_t GetTypePointeSilence() { return gSaisie.pointeSilence; }
void SetTypePointeSilence(int32_t n) { gSaisie.pointeSilence = n >= 0 && n < 3 ? n : 0; }
bool GetRatioSilence(TupletRecord* out) {
  if (!gSaisie.tupletSilenceActif) return false;
  if (out != nullptr) *out = gSaisie.ratioSilence;
  return true;
}
void CopieRatioSilence(TupletRecord* out) {
  if (out != nullptr) *out = gSaisie.ratioSilence;
}
void SetRatioSilence(const TupletRecord& record) {
  gSaisie.ratioSilence = record;
  gSaisie.tupletSilenceActif = true;
}
bool IsTupletSilenceActif() { return gSaisie.tupletSilenceActif; }
void SetTupletSilenceActif(bool on) { gSaisie.tupletSilenceActif = on; }

int16_t GetModeNoteGrace() { return gSaisie.modeGrace; }
void SetModeNoteGrace(int16_t mode) {
  gSaisie.modeGrace = mode;
  // Going back to mode 0 does not restore the old value: the duration stays 0 until SetDureeBrute
  // is called.
  if (mode != 0) gSaisie.duree = 0;
}

void InitTupletCourant(uint8_t* description) {
  // The caller's buffer must have room for ten bytes.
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

void SetPosCaseTablature(int16_t value) { gSaisie.posCase = value < 0 ? int16_t{0} : value; }
void SetCordeCaseTablature(int16_t value) { gSaisie.cordeCase = value; }
int16_t GetPosCaseTablature() { return gSaisie.posCase; }
int16_t GetPosCordeTablature() { return gSaisie.cordeCase; }
// The Tablature palette's breath and bend (blow, level 0 at start): levels 0 to 7, and the two
// further values 14 and 15 that commands set.
bool GetSoufflePaletteTab() { return gSaisie.souffle; }
void SetSoufflePaletteTab(bool blow) { gSaisie.souffle = blow; }
int16_t GetBendPaletteTab() { return gSaisie.bend; }
void SetBendPaletteTab(int16_t level) {
  // 14 and 15 are tested before the clamp, which would turn them into 7; 9 becomes 7 and -3
  // becomes 0.
  gSaisie.bend = level == 14 || level == 15 ? level : static_cast<int16_t>(level < 0 ? 0 : level > 7 ? 7 : level);
}
