// Fuzz entry point of the silenced-alerts file: the bytes as Token.cfg, then a lookup,
// a removal and a write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/dialoghelpers/JetonsAlertes.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dossier = fuzzsupport::Home() + "/data";
  setenv("XDG_DATA_HOME", dossier.c_str(), 1);
  FichierJetonsExiste();  // makes the folder
  fuzzsupport::WriteFile(dossier + "/tessaro/Token.cfg", data, size);
  int16_t v = 0;
  LitJetonAlerte("INFO", 12, &v);
  EffaceJetonAlerte("INFO", 12);
  EcritJetonAlerte("INFO", 12, 1);
  FUZZ_CHECK(LitJetonAlerte("info", 12, &v) && v == 1);
  return 0;
}
