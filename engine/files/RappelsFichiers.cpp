/*
 * Holds the one table through which the score-file code warns, alerts and questions the user, with
 * defaults that print to stderr or answer no.
 */
#include "engine/files/RappelsFichiers.h"

#include <cstdio>

namespace {

void AvertissementParDefaut(const char* text) { std::fprintf(stderr, "%s\n", text ? text : ""); }
bool KiosqueParDefaut() { return false; }
bool ConfirmeParDefaut(const char*) { return false; }
void AlerteParDefaut(int16_t number, const char* text) {
  std::fprintf(stderr, "Alert %d%s%s\n", static_cast<int>(number), text ? ": " : "", text ? text : "");
}
bool QuestionParDefaut(int16_t, const char*) { return false; }

// Filled with the defaults from the start, so Rappels() can be called before a table is installed.
RappelsFichiers gRappels{AvertissementParDefaut, KiosqueParDefaut, ConfirmeParDefaut, AlerteParDefaut,
                         QuestionParDefaut};

}  // namespace

void InstalleRappelsFichiers(const RappelsFichiers& rappels) {
  // Each null member goes back to its default, not to the function installed before: a second call
  // replaces the whole table.
  gRappels.avertissement = rappels.avertissement ? rappels.avertissement : AvertissementParDefaut;
  gRappels.modeKiosque = rappels.modeKiosque ? rappels.modeKiosque : KiosqueParDefaut;
  gRappels.confirmeTexte = rappels.confirmeTexte ? rappels.confirmeTexte : ConfirmeParDefaut;
  gRappels.alerte = rappels.alerte ? rappels.alerte : AlerteParDefaut;
  gRappels.question = rappels.question ? rappels.question : QuestionParDefaut;
}

const RappelsFichiers& Rappels() { return gRappels; }
