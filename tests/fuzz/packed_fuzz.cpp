// Fuzz entry point of the packed bit-stream expander.
#include <cstddef>
#include <cstdint>

#include "engine/files/FuzzLecteurs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ExpanseurPacked(data, size);
  return 0;
}
