// Fuzz entry point of the staff model browser's index (Staves.cfg): the bytes as the file. A
// refused text leaves the browser as it was; an accepted one is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/prefs/IndexModeles.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IndexLu lu;
  lu.versionUtilisateur = 77;
  lu.dossiers.push_back({"kept", 1, 2});
  if (!LitTexteIndexNavigateur(reinterpret_cast<const char*>(data), size, &lu)) {
    FUZZ_CHECK(lu.versionUtilisateur == 77 && lu.dossiers.size() == 1 && lu.dossiers[0].path == "kept");
    return 0;
  }
  IndexNavigateur index;
  for (const DossierNavigateur& d : lu.dossiers) index.dossiers.push_back({d.path, 0, 0});
  for (const EntreeNavigateur& e : lu.entrees) index.entrees.push_back({e.nom, e.sousDossier, "", 0});
  AppliqueIndexNavigateur(lu, &index);
  const std::string texte = TexteIndexNavigateur(index);
  IndexLu relu;
  FUZZ_CHECK(LitTexteIndexNavigateur(texte.data(), texte.size(), &relu));
  FUZZ_CHECK(relu.versionInstallee == index.versionInstallee && relu.versionUtilisateur == index.versionUtilisateur);
  FUZZ_CHECK(relu.dossiers.size() == index.dossiers.size() && relu.entrees.size() == index.entrees.size());
  for (size_t i = 0; i < relu.dossiers.size(); ++i) FUZZ_CHECK(relu.dossiers[i].path == index.dossiers[i].path);
  for (size_t i = 0; i < relu.entrees.size(); ++i) {
    FUZZ_CHECK(relu.entrees[i].nom == index.entrees[i].nom);
    FUZZ_CHECK(relu.entrees[i].texte == index.entrees[i].texte);
  }
  return 0;
}
