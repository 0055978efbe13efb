// Fuzz entry point of the harmonica model files: the bytes as a model file. A file that is
// taken reads back the same after it is written again; a refused one leaves the model as
// it was.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/shell/ModeleHarmonica.h"
#include "engine/playback/Lecteur.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  const std::string chemin = fuzzsupport::HomeFile("model.tes");
  FUZZ_CHECK(fuzzsupport::WriteFile(chemin, data, size));
  SetChargementSilencieux(true);
  ModeleHarmonica m;
  std::memset(&m, 0x11, sizeof m);
  m.nameEN[sizeof m.nameEN - 1] = 0;
  m.chromatic = 0;
  m.valved = 1;
  const ModeleHarmonica avant = m;
  if (LitFichierModeleHarmonica(chemin.c_str(), &m)) {
    FUZZ_CHECK(m.primeCount <= 32);
    FUZZ_CHECK(!(m.chromatic && m.valved));
    FUZZ_CHECK(m.nameEN[sizeof m.nameEN - 1] == 0);
    const std::string copie = fuzzsupport::HomeFile("copy.tes");
    FUZZ_CHECK(EcritFichierModeleHarmonica(copie.c_str(), m));
    ModeleHarmonica relu = avant;
    FUZZ_CHECK(LitFichierModeleHarmonica(copie.c_str(), &relu));
    FUZZ_CHECK(std::memcmp(&relu, &m, sizeof m) == 0);
  } else {
    FUZZ_CHECK(std::memcmp(&avant, &m, sizeof m) == 0);
  }
  SetChargementSilencieux(false);
  return 0;
}
