// Fuzz entry point of the search answer reader: the whole reply into result records, sorted
// on every column as the window does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "online/search/RechercheQuintle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ResultatRecherche> results;
  int16_t total = 0;
  std::string message;
  LitReponseRecherche(reinterpret_cast<const char*>(data), size, &results, &total, &message);
  FUZZ_CHECK(static_cast<int32_t>(results.size()) <= kResultatsMax);
  for (const ResultatRecherche& r : results) FUZZ_CHECK(r.identifier >= 0);
  for (int16_t kind = 0; kind <= 9; kind++) TrieResultats(&results, kind, kind % 2 == 0);
  for (const ResultatRecherche& r : results) {
    const std::string nom = NomTelechargement(r.fileAddress);
    FUZZ_CHECK(nom.find('/') == std::string::npos && nom != "..");
    FUZZ_CHECK(NomFichierDepuisUrl(r.fileName).size() <= r.fileName.size());
  }
  return 0;
}
