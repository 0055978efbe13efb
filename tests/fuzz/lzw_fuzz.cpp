// Fuzz entry point of the LZW decoder reads a coded section to its end.
#include <cstddef>
#include <cstdint>

#include "engine/files/FuzzLecteurs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DecodeurLZW(data, size);
  return 0;
}
