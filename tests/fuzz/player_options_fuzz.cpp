// Fuzz entry point of a document's player options ("key=on", "fo=3"): the bytes as the text,
// not terminated. Only the keyboard's switches and octaves change.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "player/GluePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlayerInstance p{};
  PlayerInstance avant = p;
  LitOptionsDocumentPlayer(&p, reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(p.keyboardAllowed <= 1 && p.keyboardShown <= 1);
  FUZZ_CHECK(p.keyboardFirstOctave >= 0 && p.keyboardOctaves >= 0);
  avant.keyboardAllowed = p.keyboardAllowed;
  avant.keyboardShown = p.keyboardShown;
  avant.keyboardFirstOctave = p.keyboardFirstOctave;
  avant.keyboardOctaves = p.keyboardOctaves;
  FUZZ_CHECK(std::memcmp(&avant, &p, sizeof p) == 0);
  return 0;
}
