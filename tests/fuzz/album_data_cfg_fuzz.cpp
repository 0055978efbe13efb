// Fuzz entry point of the AlbumData.cfg reader: the bytes as the settings text. An area read
// is written back and reads the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "jukebox/ReglagesJukebox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Rect aire{};
  if (!LitTexteAlbumDataCfg(std::string(reinterpret_cast<const char*>(data), size), &aire)) return 0;
  Rect again{};
  FUZZ_CHECK(LitTexteAlbumDataCfg(TexteAlbumDataCfg(aire), &again));
  FUZZ_CHECK(std::memcmp(&again, &aire, sizeof aire) == 0);
  return 0;
}
