// Fuzz entry point of the dock's reader of DockZoomIconCache.dat: a file that reads is written
// again and reads back the same; one that does not leaves the cache empty; the cache stays
// within its limits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/palettes/DockIcons.h"
#include "app/palettes/PaletteDock.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/cache/IxelBlockCache.h"

namespace {

// Reads the input as a cache file into a cache made with the dock's limits, which must still hold
// afterwards. After a successful read the cache is saved to bytes, these are read into a second
// cache, and that one is saved again; entry counts and bytes must agree. Ecrit does the saving
// through a temporary file and returns an empty vector when the file cannot be made or the save
// fails.
std::vector<uint8_t> Ecrit(const BlockCache* cache) {
  std::vector<uint8_t> octets;
  FILE* f = std::tmpfile();
  if (f == nullptr) return octets;
  if (SaveBlockCache(f, kVersionCacheIconesDock, cache)) {
    std::rewind(f);
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) octets.push_back(static_cast<uint8_t>(c));
  }
  std::fclose(f);
  return octets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::tmpfile();
  if (f == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  // Without the rewind the reader would start at the end of what was just written.
  std::rewind(f);
  BlockCache* cache = NewBlockCache(kDockRenderCacheBytes, kDockRenderCacheEntries, nullptr);
  FUZZ_CHECK(cache != nullptr);
  // The cache goes in by address, so the pointer itself can change; it and the limits are checked
  // again after the call.
  const bool lu = LitFichierCacheZoomDock(f, &cache);
  std::fclose(f);
  FUZZ_CHECK(cache != nullptr);
  int32_t octets = 0, entrees = 0;
  GetBlockCacheLimits(cache, &octets, &entrees);
  FUZZ_CHECK(octets == kDockRenderCacheBytes && entrees == kDockRenderCacheEntries);
  FUZZ_CHECK(cache->entryCount <= kDockRenderCacheEntries);
  if (!lu) {
    FUZZ_CHECK(cache->entryCount == 0);
  } else {
    const std::vector<uint8_t> ecrit = Ecrit(cache);
    FILE* g = std::tmpfile();
    FUZZ_CHECK(g != nullptr);
    std::fwrite(ecrit.data(), 1, ecrit.size(), g);
    std::rewind(g);
    BlockCache* relu = NewBlockCache(kDockRenderCacheBytes, kDockRenderCacheEntries, nullptr);
    FUZZ_CHECK(LitFichierCacheZoomDock(g, &relu));
    std::fclose(g);
    FUZZ_CHECK(relu->entryCount == cache->entryCount);
    // Comparing the bytes also catches entries that differ while their counts agree.
    FUZZ_CHECK(Ecrit(relu) == ecrit);
    DisposeBlockCache(relu);
  }
  DisposeBlockCache(cache);
  return 0;
}
