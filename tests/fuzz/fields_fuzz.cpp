// Fuzz entry point of the typed-field readers: strings, collections, rectangles.
#include <cstddef>
#include <cstdint>

#include "engine/files/FuzzLecteurs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LecteurChamps(data, size);
  return 0;
}
