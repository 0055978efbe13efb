// A zip archive of scores, opened as a user opens "in.zip" (tests/fuzz/FuzzOuverture.h).
#include "FuzzOuverture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzsupport::OuvreCommeUtilisateur(data, size, "in.zip", fuzzsupport::kOuvertureSimple);
}
