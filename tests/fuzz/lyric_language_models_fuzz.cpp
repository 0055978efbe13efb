// Fuzz entry point of the lyric language models' reader: the bytes as the models' text, then a
// guess over a fixed text and over the input itself with the models read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/lyrics/LanguesParoles.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ModeleLangue> models;
  const bool read = LitModelesLangues(reinterpret_cast<const char*>(data), size, &models);
  FUZZ_CHECK(read == !models.empty());
  for (const ModeleLangue& m : models) {
    FUZZ_CHECK(m.langue >= 1 && m.total > 0);
    uint64_t sum = 0;
    for (uint32_t c : m.paires) sum += c;
    FUZZ_CHECK(sum == m.total);
  }
  SetModelesLangues(&models);
  const uint16_t guess = DevineLangueTexte("the song of the night");
  FUZZ_CHECK(read ? guess != 0 : guess == 0);
  const std::string text(reinterpret_cast<const char*>(data), size);
  DevineLangueTexte(text.c_str());
  SetModelesLangues(nullptr);
  return 0;
}
