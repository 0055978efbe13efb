// Fuzz entry point of the audio-file importers: byte 0 picks the file's extension (wav, aif,
// aifc, mp3, ogg, brt), the rest is the file (an ogg file is also decoded alone, by its name); a brt file is also read as raw data over a range
// and format taken from its first bytes, whatever they are. An import gives a temporary file of whole
// sample frames, or nothing; a refused or failed file leaves no temporary file behind.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dialogs/common/FichierOgg.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/dialogs/samples/ConvertisseurSon.h"
#include "formats/audio/ImportAudio.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dossier = fuzzsupport::Home() + "/tmp";
  static const bool pret = [] {
    SetDossierTemporairePrefere(dossier.c_str());
    SetProgrammeConvertisseur("/nonexistent/converter");  // no outside program per input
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
  int16_t slot = ImporteFichierAudio(chemin.c_str(), &format, false);
  if (slot <= 0 && data[0] % 6 == 5 && size >= 19) {
    FormatBrut brut;
    int64_t debut = 0, fin = 0;
    std::memcpy(&debut, data + 1, 8);
    std::memcpy(&fin, data + 9, 8);
    brut.debut = debut;
    brut.fin = fin;
    brut.bits = data[17] & 1 ? 8 : 16;
    brut.signe = (data[17] & 2) != 0;
    brut.petitBoutiste = (data[17] & 4) != 0;
    brut.mono = (data[17] & 8) != 0;
    brut.frequence = 8000 + data[18] * 100;
    slot = ImporteBrutFormatAudio(chemin.c_str(), brut, &format);
    if (debut < 0 || fin < debut) FUZZ_CHECK(slot == 0);
    if (slot > 0) FUZZ_CHECK(TailleFichierTemporaire(slot) <= static_cast<int64_t>(size - 1 - std::min<uint64_t>(static_cast<uint64_t>(debut), size - 1)));
  }
  if (slot > 0) {
    FUZZ_CHECK(format.rate > 0);
    FUZZ_CHECK(format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
    const int32_t trame = format.bits / 8 * (format.stereo ? 2 : 1);
    FUZZ_CHECK(TailleFichierTemporaire(slot) % trame == 0);
    TempDispose(slot);
  }
  if (data[0] % 6 == 4) {
    int32_t rate = 0;
    bool stereo = false, sign = false;
    int16_t bits = 0;
    const int16_t ogg = ChargeFichierOgg(chemin.c_str(), &rate, &stereo, &bits, &sign);
    if (ogg > 0) {
      FUZZ_CHECK(rate > 0 && bits == 16);
      FUZZ_CHECK(TailleFichierTemporaire(ogg) % (stereo ? 4 : 2) == 0);
      TempDispose(ogg);
    }
  }
  for (int16_t s = 1; s < 64; ++s) {
    const FichierTemporaire* t = GetSlotTemporaire(s);
    FUZZ_CHECK(t == nullptr || !t->enService);
  }
  std::remove(chemin.c_str());
  return 0;
}
