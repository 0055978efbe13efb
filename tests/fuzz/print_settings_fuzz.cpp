// Fuzz entry point of the print settings file TPRINT64.PRM: the bytes are put in the
// preferences folder, read into the print record as the start reads them and saved as the end
// saves them; that file reads again into the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/prefs/FichiersPreferences.h"
#include "app/prefs/Reglages.h"
#include "FuzzPreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  FUZZ_CHECK(fuzzsupport::WritePreferencesFile("TPRINT64.PRM", data, size));
  LitReglagesImpression();
  FUZZ_CHECK(SauveEnregistrementImpression());
  std::string premier, second;
  FUZZ_CHECK(LitFichierPreferences("TPRINT64.PRM", &premier));
  FUZZ_CHECK(LitReglagesImpression());
  FUZZ_CHECK(SauveEnregistrementImpression());
  FUZZ_CHECK(LitFichierPreferences("TPRINT64.PRM", &second));
  FUZZ_CHECK(premier == second);
  return 0;
}
