// A style file behind a byte of MIDI import settings, opened as a user opens "in.sty" (tests/fuzz/FuzzOuverture.h).
#include "FuzzOuverture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzsupport::OuvreCommeUtilisateur(data, size, "in.sty", fuzzsupport::kOuvertureReglagesMidi);
}
