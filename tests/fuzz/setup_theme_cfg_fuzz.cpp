// Fuzz entry point of the SetupTheme.cfg reader: the bytes as the file's text. Whatever the
// text left in the record, the text written from it reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/prefs/SetupTheme.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  ResetThemeSetup();
  LitTexteSetupTheme(reinterpret_cast<const char*>(data), size);
  const ThemeSetupRecord lu = ThemeSetup();
  const std::string texte = TexteSetupTheme();
  ResetThemeSetup();
  FUZZ_CHECK(LitTexteSetupTheme(texte.data(), texte.size()));
  // A name is written up to its first line end.
  const size_t n = std::strcspn(lu.nom, "\r\n");
  FUZZ_CHECK(std::strlen(ThemeSetup().nom) == n && std::strncmp(ThemeSetup().nom, lu.nom, n) == 0);
  FUZZ_CHECK(std::memcmp(ThemeSetup().clrt, lu.clrt, sizeof lu.clrt) == 0);
  FUZZ_CHECK(ThemeSetup().fscr == lu.fscr && ThemeSetup().trpp == lu.trpp);
  ResetThemeSetup();
  return 0;
}
