// Fuzz entry point of the tagged settings reader, from a handle and from a file.
#include <cstddef>
#include <cstdint>

#include "engine/files/FuzzLecteurs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LecteurCfg(data, size);
  return 0;
}
