// Fuzz entry point of the update service's answers: the version answer and a file manifest.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "online/updates/MiseAJour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReponseVersion r;
  if (LitReponseVersion(reinterpret_cast<const char*>(data), size, &r)) FUZZ_CHECK(r.error >= 0 && r.error <= 2);
  ManifesteFichier m;
  if (LitManifeste(reinterpret_cast<const char*>(data), size, &m)) {
    FUZZ_CHECK(m.size >= 0 && m.sha256.size() == 64 && !m.name.empty());
  }
  return 0;
}
