// Fuzz entry point of the sample conversion: byte 0 picks the input width, byte 1 the
// output width, byte 2 the rates, byte 3 stereo and signedness; the rest is raw PCM read
// from a temporary file into streams and resampled in memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/EchantillonsPCM.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/files/SonsTemporaires.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/samples/ConversionEchantillons.h"
#include "engine/audio/Flux.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

// Runs one input through two conversion routes that share its format choices: first
// ReechantillonneSon on the bytes in memory, then ConvertitSonTemporaire on the same bytes from a
// temporary file. The second route yields up to two streams, which are joined by CreeFluxKaraoke
// when both exist. The temporary folder is set up once per process, and without it no input runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool pret = [] {
    static const std::string dossier = fuzzsupport::Home() + "/tmp";
    SetDossierTemporairePrefere(dossier.c_str());
    SetTailleTamponSon(4096);
    return InitDossierTemporaire();
  }();
  if (!pret) return 0;
  fuzzsupport::Input in{data, size};
  static const int16_t kLargeurs[] = {8, 16, 24, 32, 0, 12};
  static const int32_t kFrequences[] = {44100, 22050, 11025, 48000, 8000, 1};
  int16_t entree = kLargeurs[in.Byte() % 6], sortie = kLargeurs[in.Byte() % 6];
  uint8_t f = in.Byte();
  // One byte picks both rates as base-6 digits: 20 gives 20 % 6 = 2, so 11025 in, and 20 / 6 = 3,
  // so 48000 out.
  int32_t r1 = kFrequences[f % 6], r2 = kFrequences[(f / 6) % 6];
  uint8_t options = in.Byte();
  bool stereo = options & 1, signe = options & 2;
  // Widths 0 and 12 both count as one byte per sample, which keeps the division below defined.
  int32_t octets = entree > 0 ? entree / 8 : 1;
  int32_t n = static_cast<int32_t>(in.size) / octets;

  // Starting at -1 makes the check fail unless the call writes a count, even when it returns null.
  int32_t compte = -1;
  Ptr p = ReechantillonneSon(in.data, n, r1, entree, signe, r2, sortie, &compte);
  FUZZ_CHECK(compte >= 0);
  if (p) IxelDisposePtr(p);

  int16_t t = CreeFichierTemporaire("fuzz", static_cast<int32_t>(in.size));
  if (t == 0) return 0;
  if (in.size > 0) EcritFichierTemporaire(in.data, 1, static_cast<int32_t>(in.size), t);
  int16_t a = 0, b = 0;
  bool split = false;
  ConvertitSonTemporaire(t, r1, stereo, entree, signe, r2, sortie, &a, &b, &split);
  if (a && b) {
    int16_t k = CreeFluxKaraoke(a, b, static_cast<int16_t>(options >> 2 & 3));
    FUZZ_CHECK(k == 0 || LongueurFlux(k) == std::max(LongueurFlux(a), LongueurFlux(b)));
    LibereFlux(k);
  }
  LibereFlux(a);
  LibereFlux(b);
  return 0;
}
