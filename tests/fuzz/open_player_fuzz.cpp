// A file previewed in the player: the first byte picks its extension (tests/fuzz/FuzzOuverture.h).
#include "FuzzOuverture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzsupport::OuvreDansLePlayer(data, size);
}
