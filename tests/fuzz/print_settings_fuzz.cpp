// Fuzz entry point of the print settings file TPRINT64.PRM: the bytes are put in the
// preferences folder, read as the start reads them and saved as the end saves them; the file
// written holds the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/prefs/FichiersPreferences.h"
#include "app/prefs/Reglages.h"
#include "FuzzPreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  FUZZ_CHECK(fuzzsupport::WritePreferencesFile("TPRINT64.PRM", data, size));
  FUZZ_CHECK(LitReglagesImpression());
  FUZZ_CHECK(fuzzsupport::WritePreferencesFile("TPRINT64.PRM", nullptr, 0));
  FUZZ_CHECK(SauveReglagesImpression());
  std::string relu;
  FUZZ_CHECK(LitFichierPreferences("TPRINT64.PRM", &relu));
  FUZZ_CHECK(relu == std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
