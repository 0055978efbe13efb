#include "engine/drawing/RapportPolices.h"

#include <string>
#include <vector>

namespace {
bool gRemplacees = true;
bool gManquantes = true;
std::vector<std::string> gEntrees;
}  // namespace

// Least form: the font report of a load as a list (both reports on); the report switches are not
//   read from the settings and `SignaleRemplacementsPolices` is missing.
void AjouteRapportPolice(const char* text, int16_t replaced) {
  if (text == nullptr || (replaced ? !gRemplacees : !gManquantes)) return;
  for (const std::string& e : gEntrees)
    if (e == text) return;
  gEntrees.emplace_back(text);
}

// Least form: the font report of a load as a list (both reports on); the report switches are not
//   read from the settings and `SignaleRemplacementsPolices` is missing.
void SetRapportsPolices(bool replacedOn, bool missingOn) {
  gRemplacees = replacedOn;
  gManquantes = missingOn;
}

// Least form: the font report of a load as a list (both reports on); the report switches are not
//   read from the settings and `SignaleRemplacementsPolices` is missing.
int32_t NbRapportsPolices() { return static_cast<int32_t>(gEntrees.size()); }

// Least form: the font report of a load as a list (both reports on); the report switches are not
//   read from the settings and `SignaleRemplacementsPolices` is missing.
const char* GetRapportPolice(int32_t n) {
  return n >= 0 && n < NbRapportsPolices() ? gEntrees[static_cast<size_t>(n)].c_str() : nullptr;
}

// Least form: the font report of a load as a list (both reports on); the report switches are not
//   read from the settings and `SignaleRemplacementsPolices` is missing.
void EffaceRapportsPolices() { gEntrees.clear(); }
