// Fuzz entry point of the user space's tree and messages texts: the bytes read into a file
// browser as the Files page reads them, then as the Messages page does with the same bytes as
// its messages table. Every entry lies in a folder record, every path ends in its field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "online/userspace/ArbreDrel.h"

namespace {

void VerifieNavigateur(const NavigateurFichiers* b) {
  for (int16_t i = 0; i < NombreEntreesNavigateur(b); i++) {
    EntreeNavigateur e{};
    FUZZ_CHECK(GetEntreeNavigateur(b, i, &e));
    FUZZ_CHECK(IndexDossierNavigateur(b, e.dossier) >= 0);
    FUZZ_CHECK(std::memchr(e.cheminDossier, 0, sizeof e.cheminDossier) != nullptr);
    FUZZ_CHECK(std::memchr(e.nom, 0, sizeof e.nom) != nullptr);
  }
  for (int16_t i = 0; i < NombreDossiersNavigateur(b); i++) {
    DossierNavigateur d{};
    FUZZ_CHECK(GetDossierNavigateur(b, i, &d));
    FUZZ_CHECK(std::memchr(d.chemin, 0, sizeof d.chemin) != nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texte(reinterpret_cast<const char*>(data), size);
  for (const bool messages : {false, true}) {
    NavigateurFichiers b{};
    InitNavigateurFichiers(nullptr, 0, &b, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, true);
    const size_t fin = LitArbreDrel(&b, texte.c_str(), 0, "", "", 0, -1, 0, true, false, messages, 0);
    FUZZ_CHECK(fin <= std::strlen(texte.c_str()));
    if (messages) ChargeMessagesDrel(&b, texte.c_str());
    VerifieNavigateur(&b);
    LibereNavigateur(&b);
  }
  return 0;
}
