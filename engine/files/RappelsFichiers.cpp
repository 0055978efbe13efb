#include "engine/files/RappelsFichiers.h"

#include <cstdio>

namespace {

void AvertissementParDefaut(const char* text) { std::fprintf(stderr, "%s\n", text ? text : ""); }
bool KiosqueParDefaut() { return false; }
bool ConfirmeParDefaut(const char*) { return false; }

RappelsFichiers gRappels{AvertissementParDefaut, KiosqueParDefaut, ConfirmeParDefaut};

}  // namespace

void InstalleRappelsFichiers(const RappelsFichiers& rappels) {
  gRappels.avertissement = rappels.avertissement ? rappels.avertissement : AvertissementParDefaut;
  gRappels.modeKiosque = rappels.modeKiosque ? rappels.modeKiosque : KiosqueParDefaut;
  gRappels.confirmeTexte = rappels.confirmeTexte ? rappels.confirmeTexte : ConfirmeParDefaut;
}

const RappelsFichiers& Rappels() { return gRappels; }
