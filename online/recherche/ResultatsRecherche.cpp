#include "online/recherche/ResultatsRecherche.h"

#include "toolkit/core/StateResets.h"

namespace {

std::vector<ResultatTraite> gResultats;

void Reset() { gResultats.clear(); }
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kUpper, Reset);

}  // namespace

// Least form: kept in a list that tests read; no online search window shows the results yet.
void AjouteResultatRecherche(const ResultatTraite& r) { gResultats.insert(gResultats.begin(), r); }

const std::vector<ResultatTraite>& GetResultatsRecherche() { return gResultats; }
