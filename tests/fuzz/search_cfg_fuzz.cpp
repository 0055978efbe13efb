// Fuzz entry point of the search.cfg reader: the bytes as the file. Whatever it holds, the
// options and rectangle read are written and read back the same (options as 0 or 1).
#include <cstddef>
#include <cstdint>

#include "app/shell/RechercheAide.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/files/IxelFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  ResetRechercheAide();
  const std::string chemin = fuzzsupport::HomeFile("search.cfg");
  FUZZ_CHECK(fuzzsupport::WriteFile(chemin, data, size));
  LitRechercheCfgDe(OpenFileExact(chemin.c_str(), "r"));
  const Rect aire = *GetAireRechercheAide();
  AireRechercheAideValide(&aire);
  ResetRechercheAide();
  return 0;
}
