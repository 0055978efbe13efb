// Fuzz entry point of the engraver settings readers: the bytes as an engraver file's text
// and as an engraver file on disk (its key taken), as the general preferences text holding an engraver block, and as the native block at
// versions on both sides of its rules.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/stream/ChampsFlux.h"
#include "engine/files/FichiersGraveur.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/PartitionFichier.h"
#include "engine/files/ReglagesGraveurCfg.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* texte = reinterpret_cast<const char*>(data);
  const auto n = static_cast<int32_t>(size);
  ReglagesGraveur r;
  LitTexteFichierGraveur(texte, n, &r);
  if (r.tripleCroche < 0 && r.doubleCroche >= 0) __builtin_trap();
  const std::string fichier = fuzzsupport::HomeFile("input.eng");
  ReglagesGraveur lu;
  FUZZ_CHECK(fuzzsupport::WriteFile(fichier, data, size) && LitFichierGraveur(fichier.c_str(), &lu));
  FUZZ_CHECK(std::memcmp(&lu, &r, sizeof r) == 0);
  FUZZ_CHECK(CleReglagesGraveur(&lu) >= 0 && CleReglagesGraveur(&lu) < 999999937);
  LitPreferencesGraveur(texte, n);
  ResetReglagesGraveurDefaut();
  for (int32_t version : {1920, 2047, 2048, 2367, 2368}) {
    const int32_t avant = SetReadVersion(version);
    OuvreFluxTampon(data, n);
    ReglagesGraveur g{};
    LitReglagesGraveur(&g);
    RestaureFlux();
    SetReadVersion(avant);
  }
  return 0;
}
