// Fuzz entry point of the Jukebox.cfg reader: the bytes as the settings text. The paths read
// end inside their fields, and the settings written back read the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "jukebox/ReglagesJukebox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReglagesJukebox r{};
  if (!LitTexteJukeboxCfg(std::string(reinterpret_cast<const char*>(data), size), &r)) return 0;
  FUZZ_CHECK(std::memchr(r.libPath, 0, sizeof r.libPath) != nullptr);
  FUZZ_CHECK(std::memchr(r.nomFile, 0, sizeof r.nomFile) != nullptr);
  ReglagesJukebox again{};
  FUZZ_CHECK(LitTexteJukeboxCfg(TexteJukeboxCfg(r), &again));
  FUZZ_CHECK(std::strcmp(again.nomFile, r.nomFile) == 0);
  FUZZ_CHECK(std::memcmp(&again.aire, &r.aire, sizeof r.aire) == 0);
  return 0;
}
