/*
 * Keeps the processed results, newest first, in a list of its own and hands the search window a
 * converted copy of each new one.
 */
#include "online/recherche/ResultatsRecherche.h"

#include "online/search/FenetreRecherche.h"
#include "online/search/RechercheQuintle.h"
#include "toolkit/core/StateResets.h"

namespace {

std::vector<ResultatTraite> gResultats;

void Reset() { gResultats.clear(); }
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kUpper, Reset);

}  // namespace

void AjouteResultatRecherche(const ResultatTraite& r) {
  gResultats.insert(gResultats.begin(), r);
  // The search window lists it among its processing entries.
  ResultatRecherche e;
  e.identifier = 0;
  e.fileAddress = r.nom;
  e.fileName = r.nom.substr(r.nom.find_last_of('/') == std::string::npos ? 0 : r.nom.find_last_of('/') + 1);
  e.title = r.titre;
  e.type = r.genre;
  e.relevance = static_cast<int16_t>(r.qualite / 10);
  e.duration = static_cast<int16_t>(r.secondes > 32767 ? 32767 : r.secondes);
  e.size = r.taille;
  e.date = static_cast<int32_t>(r.quand);
  // AjouteResultatTraite drops an entry whose mark is not this number.
  e.processingMark = 5474;
  // A preview whose byte count does not match its sides is left out; the rest of the entry is
  // still listed.
  if (r.largeurVignette > 0 && r.hauteurVignette > 0 && r.largeurVignette <= 2048 && r.hauteurVignette <= 2048 &&
      r.vignette.size() == static_cast<size_t>(r.largeurVignette) * static_cast<size_t>(r.hauteurVignette)) {
    e.previewRows = static_cast<int16_t>(r.hauteurVignette);
    e.previewColumns = static_cast<int16_t>(r.largeurVignette);
    // Bytes above 15 are divided by 17, so 255 becomes 15 and the level stays within 0 to 15.
    for (uint8_t g : r.vignette) e.previewLevels.push_back(static_cast<uint8_t>(g > 15 ? g / 17 : g));
  }
  AjouteResultatTraite(e);
}

const std::vector<ResultatTraite>& GetResultatsRecherche() { return gResultats; }
