// Fuzz entry point of the recognition program's command file (ArioScanv2.cmd): the bytes as
// the file. Every path handed to the opener is a listed folder and a bare name of a regular
// file in it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/shell/Reconnaissance.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/files/IxelFiles.h"

namespace {

const std::string* gTexte = nullptr;

bool Ouvre(const char* chemin) {
  const char* nom = std::strrchr(chemin, '/');
  FUZZ_CHECK(nom != nullptr && nom[1] != 0);
  const std::string dossier(chemin, static_cast<size_t>(nom - chemin));
  // The folder is a line of the file (with or without its final '/').
  FUZZ_CHECK(gTexte->find(dossier) != std::string::npos);
  FUZZ_CHECK(gTexte->find(nom + 1) != std::string::npos);
  FUZZ_CHECK(IsRegularFile(chemin));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texte(reinterpret_cast<const char*>(data), size);
  gTexte = &texte;
  LitCommandeReconnaissance(texte.data(), static_cast<int32_t>(texte.size()), Ouvre);
  gTexte = nullptr;
  return 0;
}
