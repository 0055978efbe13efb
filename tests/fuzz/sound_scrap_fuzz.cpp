// Fuzz entry point of the sound scrap's blocks: byte 0 picks the target stream's format, the
// rest is the scrap file, inserted into the stream and then mixed into it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/utils/FichiersTemporaires.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/selection/ScrapSon.h"
#include "engine/audio/NomsFlux.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::vector<int32_t> Lit(int16_t f) {
  std::vector<int32_t> v(static_cast<size_t>(LongueurFlux(f)));
  if (!v.empty()) LitEchantillons32Flux(f, 0, v.data(), static_cast<int32_t>(v.size()));
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool pret = [] {
    static const std::string dossier = fuzzsupport::Home() + "/tmp";
    SetDossierTemporairePrefere(dossier.c_str());
    return InitDossierTemporaire();
  }();
  if (!pret || size < 1) return 0;
  fuzzsupport::Input in{data, size};
  static const int32_t kFrequences[] = {44100, 22050, 48000, 8000};
  static const int16_t kLargeurs[] = {16, 8, 24, 32};
  const uint8_t choix = in.Byte();
  const int32_t rate = kFrequences[choix & 3];
  const int16_t bits = kLargeurs[(choix >> 2) & 3];
  EnteteBlocSon h{};
  const bool valide = LitEnteteBlocSon(in.data, static_cast<int64_t>(in.size), &h);
  // Conversions larger than a replay's memory are passed over.
  if (valide && h.count > 0 && static_cast<int64_t>(h.count) * rate / h.rate > (1 << 20)) return 0;

  int16_t f = CreeFlux("fuzz", 0, 1, rate, bits);
  if (f == 0) return 0;
  const int32_t depart[4] = {1 << 24, -(1 << 24), 0x7FFF0000, INT32_MIN};
  WriteFlux32b(depart, 4, f);
  const std::vector<int32_t> avant = Lit(f);
  if (!NouveauScrapSon()) {
    LibereFlux(f);
    return 0;
  }
  if (in.size > 0) EcritFichierTemporaire(in.data, 1, static_cast<int32_t>(in.size), GetFichierScrapSon());
  RembobineScrapSon();
  const int32_t n = InsereDataScrapPisteNumerique(f, 2);
  FUZZ_CHECK(n >= 0);
  FUZZ_CHECK(LongueurFlux(f) == 4 + n);
  if (!valide) FUZZ_CHECK(Lit(f) == avant);

  const std::vector<int32_t> apres = Lit(f);
  RembobineScrapSon();
  const bool mixe = AjouteDataScrapPisteNumerique(f, 1, 1 + (choix >> 4));
  if (!valide) FUZZ_CHECK(!mixe && Lit(f) == apres);
  // A mixed sum saturates at 0x7FFF0000; a sample the mix left keeps what the insert gave it,
  // up to the top of its width (24- and 32-bit samples go past that ceiling).
  const std::vector<int32_t> mixes = Lit(f);
  for (size_t i = 0; i < mixes.size(); ++i)
    FUZZ_CHECK(!mixe || mixes[i] <= 0x7FFF0000 || (i < apres.size() && mixes[i] == apres[i]));
  LibereFlux(f);
  return 0;
}
