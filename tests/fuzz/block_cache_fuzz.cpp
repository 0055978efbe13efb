// Block cache files: what is loaded stays consistent, is saved again and loads back
// the same.
#include "FuzzSupport.h"

#include <cstdlib>

#include "toolkit/cache/IxelBlockCache.h"

namespace {

constexpr int32_t kFormat = 7;

void CheckConsistent(const BlockCache* c, size_t fileSize) {
  int32_t count = 0;
  int64_t total = 0;
  for (BlockCacheEntry* e = c->leastRecent; e != nullptr; e = e->newer) {
    FUZZ_CHECK(e->keyLength >= 0 && e->dataLength >= 0);
    FUZZ_CHECK(static_cast<uint64_t>(e->keyLength) + e->dataLength <= fileSize);
    total += e->keyLength + e->dataLength;
    count++;
  }
  FUZZ_CHECK(count == c->entryCount);
  FUZZ_CHECK(total == c->currentBytes);
}

// A cache emptied for each input: making one clears its bucket tables, which costs
// more than a load.
BlockCache* EmptyCache(BlockCache** kept) {
  if (*kept == nullptr) *kept = NewBlockCache(0, 0, nullptr);
  FUZZ_CHECK(*kept != nullptr);
  BlockCachePurge(*kept);
  SetBlockCacheLimits(*kept, 0, 0);
  return *kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BlockCache* first = nullptr;
  static BlockCache* second = nullptr;
  BlockCache* c = EmptyCache(&first);
  if (size > 0) {
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    FUZZ_CHECK(f != nullptr);
    LoadBlockCache(f, kFormat, c);
    fclose(f);
  }
  CheckConsistent(c, size);

  char* saved = nullptr;
  size_t savedSize = 0;
  FILE* out = open_memstream(&saved, &savedSize);
  FUZZ_CHECK(out != nullptr);
  bool wrote = SaveBlockCache(out, kFormat, c);
  fclose(out);
  if (wrote) {
    BlockCache* again = EmptyCache(&second);
    FILE* in = fmemopen(saved, savedSize, "rb");
    FUZZ_CHECK(in != nullptr && LoadBlockCache(in, kFormat, again));
    fclose(in);
    CheckConsistent(again, savedSize);
    FUZZ_CHECK(again->entryCount == c->entryCount && again->currentBytes == c->currentBytes);
  }
  free(saved);
  // Limits from a damaged header still leave a usable cache.
  BlockCacheInsert(c, 1, 1, "z", 1, "z");
  BlockCachePurge(c);
  FUZZ_CHECK(c->entryCount == 0 && c->currentBytes == 0);
  return 0;
}
