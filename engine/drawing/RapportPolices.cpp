#include "engine/drawing/RapportPolices.h"

#include <string>
#include <vector>

namespace {
bool gRemplacees = true;
bool gManquantes = true;
std::vector<std::string> gEntrees;
}  // namespace

void AjouteRapportPolice(const char* text, int16_t replaced) {
  if (text == nullptr || (replaced ? !gRemplacees : !gManquantes)) return;
  for (const std::string& e : gEntrees)
    if (e == text) return;
  gEntrees.emplace_back(text);
}

void SetRapportsPolices(bool replacedOn, bool missingOn) {
  gRemplacees = replacedOn;
  gManquantes = missingOn;
}

int32_t NbRapportsPolices() { return static_cast<int32_t>(gEntrees.size()); }

const char* GetRapportPolice(int32_t n) {
  return n >= 0 && n < NbRapportsPolices() ? gEntrees[static_cast<size_t>(n)].c_str() : nullptr;
}

void EffaceRapportsPolices() { gEntrees.clear(); }
