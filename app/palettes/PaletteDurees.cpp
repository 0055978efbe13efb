#include "app/palettes/PaletteDurees.h"

namespace {
int32_t gNbPalettes = 0;
int32_t gNbTemps = 0;
int32_t gAide = 0;
}  // namespace

void MetAJourPalettes() { gNbPalettes++; }
void RafraichitPaletteTemps() { gNbTemps++; }
void RafraichitPaletteTransport(void*) {}
void AideMenuPalette(int32_t code) { gAide = code; }

int32_t GetNbRafraichissementsPalettes() { return gNbPalettes; }
int32_t GetNbRafraichissementsPaletteTemps() { return gNbTemps; }
int32_t GetDerniereAideMenu() { return gAide; }

namespace {
int32_t gNbMixeur = 0;
}

void RafraichitMixeur(void*) { gNbMixeur++; }
int32_t GetNbRafraichissementsMixeur() { return gNbMixeur; }
