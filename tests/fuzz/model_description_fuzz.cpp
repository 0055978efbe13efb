// Fuzz entry point of a score model's description reader: the bytes as the document's remarks
// text, in every interface language. The titles stay terminated within their fields, and the
// text written from the description reads back the same titles and marks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/files/DescriptionModele.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* texte = reinterpret_cast<const char*>(data);
  for (int16_t langue = -1; langue <= kNbLanguesModele; ++langue) {
    DescriptionModele d;
    LitDescriptionModele(texte, size, langue, &d);
    FUZZ_CHECK(std::memchr(d.titre, 0, sizeof d.titre) != nullptr);
    for (const auto& t : d.titres) FUZZ_CHECK(std::memchr(t, 0, sizeof t) != nullptr);
    FUZZ_CHECK(d.priorite >= 0);
    const std::string ecrit = EcritDescriptionModele(d);
    DescriptionModele relu;
    LitDescriptionModele(ecrit.data(), ecrit.size(), langue, &relu);
    FUZZ_CHECK(relu.priorite == (d.priorite > 9999 ? 9999 : d.priorite));
    FUZZ_CHECK(relu.optionK == d.optionK && relu.marqueM == d.marqueM && relu.notes == d.notes);
    FUZZ_CHECK(relu.batterie == d.batterie && relu.accompagnements == d.accompagnements && relu.rythmes == d.rythmes);
    for (int16_t l = 0; l < kNbLanguesModele; ++l) {
      // A title made only of "$" or carriage returns writes nothing.
      std::string sans;
      for (const char* c = d.titres[l]; *c != 0; ++c)
        if (*c != '$' && *c != '\r') sans += *c;
      while (!sans.empty() && static_cast<unsigned char>(sans.back()) < 32) sans.pop_back();
      FUZZ_CHECK(sans == relu.titres[l]);
    }
  }
  return 0;
}
