#include "app/palettes/PaletteDurees.h"

#include <cstring>

namespace {
int32_t gDuree = 40320;
int32_t gRatio = 0;
int32_t gNbPalettes = 0;
int32_t gNbTemps = 0;
int32_t gAide = 0;
}  // namespace

int32_t GetDureeCourante() { return gDuree; }
int32_t GetCodeRatioCourant() { return gRatio; }

void InitTupletCourant(uint8_t* description) {
  if (description == nullptr) return;
  std::memset(description, 0, 10);
  description[0] = 3;
  description[1] = 2;
}

void MetAJourPalettes() { gNbPalettes++; }
void RafraichitPaletteTemps() { gNbTemps++; }
void RafraichitPaletteTransport(void*) {}
void AideMenuPalette(int32_t code) { gAide = code; }

void SetDureeCourante(int32_t ticks) { gDuree = ticks; }
void SetCodeRatioCourant(int32_t code) { gRatio = code; }
int32_t GetNbRafraichissementsPalettes() { return gNbPalettes; }
int32_t GetNbRafraichissementsPaletteTemps() { return gNbTemps; }
int32_t GetDerniereAideMenu() { return gAide; }
