// Fuzz entry point of the browser's index file (Staves.cfg for the staff models): the bytes as
// the file. A refused text leaves the browser as it was; an accepted one is written and read
// back into the same tree the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "engine/dialogs/common/NavigateurFichiers.h"

namespace {

void Arbre(NavigateurFichiers* b) {
  InitNavigateurFichiers(nullptr, 0, b, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, true);
  const int16_t racine = AjouteDossierNavigateur(b, "/", "", "", 0, -1, false);
  const int16_t orchestre = AjouteDossierNavigateur(b, "/Orchestra/", "Orchestra", "Orchestra", 1, racine, false);
  const int16_t groupe = AjouteDossierNavigateur(b, "/Band/", "Band", "Band", 1, racine, true);
  const struct {
    int16_t folder;
    const char* path;
    const char* name;
  } entries[] = {{orchestre, "/Orchestra/", "Violin.mus"}, {groupe, "/Band/", "Quote\"d.mus"}, {racine, "/", "Piano.mus"}};
  for (const auto& x : entries) {
    EntreeNavigateur e{};
    e.dossier = x.folder;
    std::strcpy(e.cheminDossier, x.path);
    std::strcpy(e.nomFichier, x.name);
    AjouteEntreeNavigateur(b, &e);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NavigateurFichiers b{};
  Arbre(&b);
  b.nbSauvegardes = 77;
  const std::string avant = TexteIndexNavigateur(&b);
  if (!AppliqueTexteIndexNavigateur(&b, reinterpret_cast<const char*>(data), size)) {
    FUZZ_CHECK(TexteIndexNavigateur(&b) == avant);
    LibereNavigateur(&b);
    return 0;
  }
  const std::string texte = TexteIndexNavigateur(&b);
  NavigateurFichiers relu{};
  Arbre(&relu);
  FUZZ_CHECK(AppliqueTexteIndexNavigateur(&relu, texte.data(), texte.size()));
  FUZZ_CHECK(TexteIndexNavigateur(&relu) == texte);
  LibereNavigateur(&relu);
  LibereNavigateur(&b);
  return 0;
}
