#include "engine/files/RappelsFichiers.h"

#include <cstdio>

namespace {

void ErreurParDefaut(const char* source, int32_t number) {
  std::fprintf(stderr, "BigBadError: %s, line %d\n", source ? source : "?", static_cast<int>(number));
}
void AvertissementParDefaut(const char* text) { std::fprintf(stderr, "%s\n", text ? text : ""); }
bool KiosqueParDefaut() { return false; }
bool ConfirmeParDefaut(const char*) { return false; }

RappelsFichiers gRappels{ErreurParDefaut, AvertissementParDefaut, KiosqueParDefaut, ConfirmeParDefaut};

}  // namespace

void InstalleRappelsFichiers(const RappelsFichiers& rappels) {
  gRappels.erreurInterne = rappels.erreurInterne ? rappels.erreurInterne : ErreurParDefaut;
  gRappels.avertissement = rappels.avertissement ? rappels.avertissement : AvertissementParDefaut;
  gRappels.modeKiosque = rappels.modeKiosque ? rappels.modeKiosque : KiosqueParDefaut;
  gRappels.confirmeTexte = rappels.confirmeTexte ? rappels.confirmeTexte : ConfirmeParDefaut;
}

const RappelsFichiers& Rappels() { return gRappels; }
