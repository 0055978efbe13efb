#include "engine/stream/RapportPolices.h"

#include <string>
#include <vector>

#include "toolkit/core/StateResets.h"

namespace {

struct EtatRapportPolices {
  bool remplacees = true;
  bool manquantes = true;
  std::vector<std::string> entrees;
};
EtatRapportPolices gEtatRapport;
void ResetEtatRapportPolices() { gEtatRapport = EtatRapportPolices{}; }
[[maybe_unused]] const bool kEtatRapportPolicesReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatRapportPolices);

}  // namespace

// Least form: the font report of a load as a list (both reports on); the report switches are not
//   read from the settings and `SignaleRemplacementsPolices` is missing.
void AjouteRapportPolice(const char* text, int16_t replaced) {
  if (text == nullptr || (replaced ? !gEtatRapport.remplacees : !gEtatRapport.manquantes)) return;
  for (const std::string& e : gEtatRapport.entrees)
    if (e == text) return;
  gEtatRapport.entrees.emplace_back(text);
}

// Least form: the font report of a load as a list (both reports on); the report switches are not
//   read from the settings and `SignaleRemplacementsPolices` is missing.
void SetRapportsPolices(bool replacedOn, bool missingOn) {
  gEtatRapport.remplacees = replacedOn;
  gEtatRapport.manquantes = missingOn;
}

// Least form: the font report of a load as a list (both reports on); the report switches are not
//   read from the settings and `SignaleRemplacementsPolices` is missing.
int32_t NbRapportsPolices() { return static_cast<int32_t>(gEtatRapport.entrees.size()); }

// Least form: the font report of a load as a list (both reports on); the report switches are not
//   read from the settings and `SignaleRemplacementsPolices` is missing.
const char* GetRapportPolice(int32_t n) {
  return n >= 0 && n < NbRapportsPolices() ? gEtatRapport.entrees[static_cast<size_t>(n)].c_str()
                                           : nullptr;
}

// Least form: the font report of a load as a list (both reports on); the report switches are not
//   read from the settings and `SignaleRemplacementsPolices` is missing.
void EffaceRapportsPolices() { gEtatRapport.entrees.clear(); }
