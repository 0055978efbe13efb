// Fuzz entry point of the styled text decoder; what it writes back reads again.
#include <cstddef>
#include <cstdint>

#include "engine/files/FuzzLecteurs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DecodeurTexteStyle(data, size);
  return 0;
}
