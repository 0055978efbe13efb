#include "engine/score/SaisieCourante.h"

#include <cstring>

namespace {
int32_t gDuree = 40320;
int32_t gRatio = 0;
int16_t gPosCase = 0, gCordeCase = 0;
}  // namespace

int32_t GetDureeCourante() { return gDuree; }
int32_t GetCodeRatioCourant() { return gRatio; }
void SetDureeCourante(int32_t ticks) { gDuree = ticks; }
void SetCodeRatioCourant(int32_t code) { gRatio = code; }

void InitTupletCourant(uint8_t* description) {
  if (description == nullptr) return;
  std::memset(description, 0, 10);
  description[0] = 3;
  description[1] = 2;
}

bool OptionPaletteTablature() { return false; }

uint8_t OptionPalette27 = 0;
uint8_t StyleCourantPaletteNotes() { return 0; }

void SetPosCaseTablature(int16_t value) { gPosCase = value; }
void SetCordeCaseTablature(int16_t value) { gCordeCase = value; }
int16_t GetPosCaseTablature() { return gPosCase; }
int16_t GetCordeCaseTablature() { return gCordeCase; }
