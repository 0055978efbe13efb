// Fuzz entry point of the colour rules file reader: the bytes as the file. A refused file
// leaves the rules as they were; rules read are written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/shell/DialogueCouleurs.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RegleCouleur regles[kNbReglesCouleur]{};
  std::memcpy(regles[5].texte, "kept", 5);
  if (!LitOctetsReglesCouleurs(data, size, regles)) {
    FUZZ_CHECK(std::strcmp(regles[5].texte, "kept") == 0);
    return 0;
  }
  for (const RegleCouleur& r : regles) FUZZ_CHECK(std::memchr(r.texte, 0, sizeof r.texte) != nullptr);
  const std::string octets = OctetsReglesCouleurs(regles);
  RegleCouleur relues[kNbReglesCouleur]{};
  FUZZ_CHECK(LitOctetsReglesCouleurs(reinterpret_cast<const uint8_t*>(octets.data()), octets.size(), relues));
  for (int k = 0; k < kNbReglesCouleur; ++k) {
    FUZZ_CHECK(std::strcmp(relues[k].texte, regles[k].texte) == 0);
    FUZZ_CHECK(relues[k].couleur == regles[k].couleur);
  }
  return 0;
}
