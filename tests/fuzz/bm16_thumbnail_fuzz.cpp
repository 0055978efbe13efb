// Fuzz entry point of the search thumbnail decoder, and a round trip of what it decoded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "online/search/VignetteRecherche.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> levels;
  int16_t rows = 0, columns = 0;
  if (!DecodeVignetteNiveaux(data, size, &levels, &rows, &columns)) return 0;
  FUZZ_CHECK(rows > 0 && columns > 0 && rows <= kVignetteCote && columns <= kVignetteCote);
  FUZZ_CHECK(levels.size() == static_cast<size_t>(rows) * static_cast<size_t>(columns));
  const std::vector<uint8_t> again = CodeVignetteNiveaux(levels, rows, columns);
  std::vector<uint8_t> back;
  FUZZ_CHECK(DecodeVignetteNiveaux(again.data(), again.size(), &back, &rows, &columns));
  FUZZ_CHECK(back == levels);
  return 0;
}
