#include "engine/editing/SaisieCourante.h"

#include <cstring>

namespace {
int32_t gDuree = 40320;
int32_t gRatio = 0;
uint8_t gTuplet[10] = {3, 2};
uint8_t gStyle = 0;
bool gTablature = false;
int16_t gPosCase = 0;
int16_t gCordeCase = 0;
}  // namespace

uint8_t OptionPalette27 = 0;

int32_t GetDureeCourante() { return gDuree; }
void SetDureeCourante(int32_t ticks) { gDuree = ticks; }
int32_t GetCodeRatioCourant() { return gRatio; }
void SetCodeRatioCourant(int32_t code) { gRatio = code; }

void InitTupletCourant(uint8_t* description) {
  if (description != nullptr) std::memcpy(description, gTuplet, sizeof(gTuplet));
}

void SetTupletCourant(const uint8_t* description) {
  if (description != nullptr) std::memcpy(gTuplet, description, sizeof(gTuplet));
}

// Least form: stored values, false and 0 until a palette sets them.
uint8_t StyleCourantPaletteNotes() { return gStyle; }
void SetStyleCourantPaletteNotes(uint8_t style) { gStyle = style; }
// Least form: stored values, false and 0 until a palette sets them.
bool OptionPaletteTablature() { return gTablature; }
void SetOptionPaletteTablature(bool on) { gTablature = on; }

// Least form: stored values; no palette refresh.
void SetPosCaseTablature(int16_t value) { gPosCase = value; }
// Least form: stored values; no palette refresh.
void SetCordeCaseTablature(int16_t value) { gCordeCase = value; }
// Least form: stored values; no palette refresh.
int16_t GetPosCaseTablature() { return gPosCase; }
// Least form: stored values; no palette refresh.
int16_t GetCordeCaseTablature() { return gCordeCase; }
