// Fuzz entry point of the native score file's sub-record readers at several versions.
#include <cstddef>
#include <cstdint>

#include "engine/files/FuzzEnregistrements.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LecteurEnregistrements(data, size);
  return 0;
}
