// Fuzz entry point of the AUTOLOAD.CFG reader: the bytes as the file's image.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/hooks/RappelsModules.h"
#include "engine/files/FenetresAutoload.h"
#include "fuzz/FuzzSupport.h"

namespace {
// The length must stay strictly below kAutoloadChemin, which leaves room for the terminating zero.
// All three callbacks pass their path through this check.
void Document(const char* path) { FUZZ_CHECK(std::strlen(path) < kAutoloadChemin); }
bool OuvreDocument(const char* path) {
  Document(path);
  return true;
}
void OuvreScript(const char* path, int16_t) { Document(path); }
void OuvreFlottant(const char* path, int16_t, int16_t) { Document(path); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  RappelsAutoload r{};
  r.ouvreDocument = OuvreDocument;
  r.ouvreScript = OuvreScript;
  r.ouvreScriptFlottant = OuvreFlottant;
  InstalleRappelsAutoload(r);
  OuvreFenetresAutoload(data, static_cast<int64_t>(size));
  // Installing an empty set after the run keeps this input's callbacks from staying registered
  // once the call returns.
  InstalleRappelsAutoload(RappelsAutoload{});
  return 0;
}
