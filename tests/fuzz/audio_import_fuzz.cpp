// Fuzz entry point of the audio-file importers: byte 0 picks the file's extension (wav, aif,
// aifc, mp3, ogg, brt), the rest is the file. An import gives a temporary file of whole
// sample frames, or nothing; a refused or failed file leaves no temporary file behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/prefs/PrefsFichiers.h"
#include "engine/utils/FichiersTemporaires.h"
#include "formats/audio/ImportAudio.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dossier = fuzzsupport::Home() + "/tmp";
  static const bool pret = [] {
    SetDossierTemporairePrefere(dossier.c_str());
    return InitDossierTemporaire();
  }();
  if (!pret || size < 1 || size > (1 << 18)) return 0;
  static const char* kExtensions[] = {"wav", "aif", "aifc", "mp3", "ogg", "brt"};
  const std::string chemin = fuzzsupport::Home() + "/son." + kExtensions[data[0] % 6];
  FILE* f = std::fopen(chemin.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  FormatImporte format;
  const int16_t slot = ImporteFichierAudio(chemin.c_str(), &format, false);
  if (slot > 0) {
    FUZZ_CHECK(format.rate > 0);
    FUZZ_CHECK(format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
    const int32_t trame = format.bits / 8 * (format.stereo ? 2 : 1);
    FUZZ_CHECK(TailleFichierTemporaire(slot) % trame == 0);
    TempDispose(slot);
  }
  for (int16_t s = 1; s < 64; ++s) {
    const FichierTemporaire* t = GetSlotTemporaire(s);
    FUZZ_CHECK(t == nullptr || !t->enService);
  }
  std::remove(chemin.c_str());
  return 0;
}
