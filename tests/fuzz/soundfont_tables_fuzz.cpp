// Fuzz entry point of the SoundFont 2 table reader and the converter's walk of its presets to
// the sounds of a bank: the input is the bank file.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/samples/SoundFont.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (f == nullptr) return 0;
  TablesSoundFont t;
  if (LitTablesSoundFontDans(f, &t) == 1) {
    for (const SonConvertiSF& s : ConvertitPresetsSF(t)) {
      FUZZ_CHECK(s.zones.size() <= 256);
      for (const ZoneConvertieSF& z : s.zones) {
        FUZZ_CHECK(z.sample < t.shdr.size());
        FUZZ_CHECK(z.start < z.end && z.end <= t.nbEchantillons);
        FUZZ_CHECK(z.loopEnd <= z.end - z.start && z.loopStart <= z.loopEnd);
        FUZZ_CHECK(z.layer < 4);
      }
    }
  }
  std::fclose(f);
  return 0;
}
