// Fuzz entry point of the Karaoke.cfg reader: the bytes as the settings text. The size index
// and the heights read stay in their ranges, and the settings written back read the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "jukebox/ReglagesKaraoke.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReglagesKaraoke r{};
  ReglagesKaraokeDefaut(&r);
  if (!LitTexteKaraokeCfg(std::string(reinterpret_cast<const char*>(data), size), &r)) return 0;
  FUZZ_CHECK(r.tailleCar >= 0 && r.tailleCar < kNbTaillesKaraoke);
  FUZZ_CHECK(r.hauteurLigne >= 12 && r.hauteurPortee >= 0);
  FUZZ_CHECK(TailleCarKaraoke(r.tailleCar) >= 9 && TailleCarKaraoke(r.tailleCar) <= 64);
  ReglagesKaraoke again{};
  ReglagesKaraokeDefaut(&again);
  FUZZ_CHECK(LitTexteKaraokeCfg(TexteKaraokeCfg(r), &again));
  FUZZ_CHECK(again.tailleCar == r.tailleCar && again.hauteurLigne == r.hauteurLigne);
  FUZZ_CHECK(std::memcmp(&again.aire, &r.aire, sizeof r.aire) == 0);
  return 0;
}
