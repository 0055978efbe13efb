// A gzip-compressed MusicXML file, opened as a user opens "in.xmz" (tests/fuzz/FuzzOuverture.h).
#include "FuzzOuverture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzsupport::OuvreCommeUtilisateur(data, size, "in.xmz", fuzzsupport::kOuvertureSimple);
}
