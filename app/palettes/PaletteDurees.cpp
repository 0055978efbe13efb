#include "app/palettes/PaletteDurees.h"

#include "app/palettes/TexteAide.h"
#include "toolkit/core/StateResets.h"

namespace {
int32_t gNbPalettes = 0;
int32_t gNbTemps = 0;
int32_t gAide = 0;
int32_t gNbMixeur = 0;
void ResetRafraichissementsPalettes() {
  gNbPalettes = 0;
  gNbTemps = 0;
  gAide = 0;
  gNbMixeur = 0;
}
[[maybe_unused]] const bool kRafraichissementsPalettesReset = RegisterStateReset(StateLayer::kUpper, ResetRafraichissementsPalettes);
}  // namespace

void CompteMetAJourPalettes() { gNbPalettes++; }
void RafraichitPaletteTemps() { gNbTemps++; }
void RafraichitPaletteTransport(void*) {}
void AideMenuPalette(int32_t code) {
  gAide = code;
  AideMenu(code);
}

int32_t GetNbRafraichissementsPalettes() { return gNbPalettes; }
int32_t GetNbRafraichissementsPaletteTemps() { return gNbTemps; }
int32_t GetDerniereAideMenu() { return gAide; }

void RafraichitMixeur(void*) { gNbMixeur++; }
int32_t GetNbRafraichissementsMixeur() { return gNbMixeur; }
