/*
 * Holds the one table of shell calls used by the score-file layer, filled with defaults from the
 * start so that calls work before any installation. InstalleRappelsFichiers replaces the members
 * and Rappels gives access to the result. The initialiser of gRappels is positional, so its order
 * must follow the members of the struct.
 */
#include "engine/hooks/RappelsFichiers.h"

#include <cstdio>

namespace {

// A null text prints an empty line, since %s must not receive a null pointer.
void AvertissementParDefaut(const char* text) { std::fprintf(stderr, "%s\n", text ? text : ""); }
bool KiosqueParDefaut() { return false; }
bool ConfirmeParDefaut(const char*) { return false; }
// Number 12 with text "x" prints "Alert 12: x"; with a null text it prints "Alert 12", without the
// colon.
void AlerteParDefaut(int16_t number, const char* text) {
  std::fprintf(stderr, "Alert %d%s%s\n", static_cast<int>(number), text ? ": " : "", text ? text : "");
}
bool QuestionParDefaut(int16_t, const char*) { return false; }
void PlaceFenetreParDefaut(DocumentPartition*, const Rect*) {}
// Both rectangles are left unwritten, so the caller may read them only after a true answer.
bool PapierParDefaut(Rect*, Rect*) { return false; }
void RecentParDefaut(const char*, bool) {}
void FinaliseParDefaut(DocumentPartition*, bool) {}
// Unlike the other yes-or-no defaults this one answers true, because false would mean that the
// user cancelled the save.
bool DescriptionParDefaut(DocumentPartition*) { return true; }
int16_t ModeHistoriqueParDefaut() { return 0; }
bool EcritHistoriqueFichierParDefaut(DocumentPartition*) { return false; }
void LitHistoriqueFichierParDefaut(DocumentPartition*) {}

// Stays across resets: installed once by the shell.
RappelsFichiers gRappels{AvertissementParDefaut, KiosqueParDefaut, ConfirmeParDefaut, AlerteParDefaut,
                         QuestionParDefaut,      nullptr,             PlaceFenetreParDefaut, PapierParDefaut,
                         nullptr,                nullptr,             ModeHistoriqueParDefaut,
                         EcritHistoriqueFichierParDefaut, LitHistoriqueFichierParDefaut, RecentParDefaut,
                         FinaliseParDefaut, DescriptionParDefaut};

}  // namespace

// Every member is rewritten, so a null one goes back to its default even if an earlier call had
// installed a function. To change a single member, copy Rappels(), edit the copy and pass it. A
// member added to the struct needs its own line here, or installing it has no effect.
void InstalleRappelsFichiers(const RappelsFichiers& rappels) {
  gRappels.avertissement = rappels.avertissement ? rappels.avertissement : AvertissementParDefaut;
  gRappels.modeKiosque = rappels.modeKiosque ? rappels.modeKiosque : KiosqueParDefaut;
  gRappels.confirmeTexte = rappels.confirmeTexte ? rappels.confirmeTexte : ConfirmeParDefaut;
  gRappels.alerte = rappels.alerte ? rappels.alerte : AlerteParDefaut;
  gRappels.question = rappels.question ? rappels.question : QuestionParDefaut;
  // Copied as it is, null included: callers must test it before the call, and null selects their
  // own password dialog.
  gRappels.motDePasse = rappels.motDePasse;
  gRappels.placeFenetre = rappels.placeFenetre ? rappels.placeFenetre : PlaceFenetreParDefaut;
  gRappels.papierImprimante = rappels.papierImprimante ? rappels.papierImprimante : PapierParDefaut;
  gRappels.ecritHistorique = rappels.ecritHistorique;
  gRappels.litHistorique = rappels.litHistorique;
  gRappels.modeHistorique = rappels.modeHistorique ? rappels.modeHistorique : ModeHistoriqueParDefaut;
  gRappels.ecritHistoriqueFichier =
      rappels.ecritHistoriqueFichier ? rappels.ecritHistoriqueFichier : EcritHistoriqueFichierParDefaut;
  gRappels.litHistoriqueFichier =
      rappels.litHistoriqueFichier ? rappels.litHistoriqueFichier : LitHistoriqueFichierParDefaut;
  gRappels.fichierRecent = rappels.fichierRecent ? rappels.fichierRecent : RecentParDefaut;
  gRappels.finaliseOuverture = rappels.finaliseOuverture ? rappels.finaliseOuverture : FinaliseParDefaut;
  gRappels.descriptionModele = rappels.descriptionModele ? rappels.descriptionModele : DescriptionParDefaut;
}

// The reference is to the live table, so a later installation shows through it.
const RappelsFichiers& Rappels() { return gRappels; }
