// Fuzz entry point of the settings files read as key lines (Hardware.cfg, Digit.cfg,
// InputDigit.cfg, PostProcess.cfg, accguit.dat, default.kbd): byte 0 picks the file, the rest
// is its text, put in the preferences folder and read as the start reads it. Each key kept is
// one line's first word, and its value is found by that key.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/prefs/Reglages.h"
#include "FuzzPreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static const int16_t kFichiers[] = {kReglagesHardware,    kReglagesDigit,   kReglagesInputDigit,
                                      kReglagesPostProcess, kReglagesAccGuit, kReglagesClavier};
  const int16_t fichier = kFichiers[data[0] % (sizeof kFichiers / sizeof kFichiers[0])];
  FUZZ_CHECK(fuzzsupport::WritePreferencesFile(NomFichierReglages(fichier), data + 1, size - 1));
  FUZZ_CHECK(LitFichierReglages(fichier));
  int32_t lignes = 1;
  for (size_t i = 1; i < size; ++i) lignes += data[i] == '\n';
  const int32_t n = NbClesReglages(fichier);
  FUZZ_CHECK(n >= 0 && n <= lignes);
  return 0;
}
