// Runs the cache loader over a corpus of damaged cache files: every truncation of a
// valid file and seeded random byte changes of it. The loader must neither crash nor
// read out of bounds (the sanitizers watch), and what it loads must stay consistent.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "toolkit/cache/IxelBlockCache.h"

namespace {

std::string ValidFile() {
  BlockCache* c = NewBlockCache(0, 0, nullptr);
  const char* keys[] = {"", "a", "glyph-12", "icon/dock/large"};
  int n = 0;
  for (const char* k : keys) {
    std::string data(static_cast<size_t>(n * 7), static_cast<char>('A' + n));
    BlockCacheInsert(c, static_cast<uint16_t>(n * 1000), static_cast<int32_t>(strlen(k)), k,
                     static_cast<int32_t>(data.size()), data.data());
    n++;
  }
  char* buffer = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buffer, &size);
  EXPECT_TRUE(SaveBlockCache(f, 7, c));
  fclose(f);
  std::string bytes(buffer, size);
  free(buffer);
  DisposeBlockCache(c);
  return bytes;
}

void LoadAndCheck(const std::string& bytes) {
  BlockCache* c = NewBlockCache(0, 0, nullptr);
  if (!bytes.empty()) {
    FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    ASSERT_NE(f, nullptr);
    LoadBlockCache(f, 7, c);
    fclose(f);
  }
  int32_t count = 0;
  int64_t total = 0;
  for (BlockCacheEntry* e = c->leastRecent; e != nullptr; e = e->newer) {
    ASSERT_GE(e->keyLength, 0);
    ASSERT_GE(e->dataLength, 0);
    ASSERT_LE(e->keyLength + e->dataLength, static_cast<int64_t>(bytes.size()));
    total += e->keyLength + e->dataLength;
    count++;
  }
  ASSERT_EQ(count, c->entryCount);
  ASSERT_EQ(total, c->currentBytes);
  // Limits from a damaged header still leave a usable cache.
  BlockCacheInsert(c, 1, 1, "z", 1, "z");
  DisposeBlockCache(c);
}

}  // namespace

TEST(BlockCacheLoadFuzz, Truncations) {
  std::string valid = ValidFile();
  for (size_t n = 0; n <= valid.size(); n++) LoadAndCheck(valid.substr(0, n));
}

TEST(BlockCacheLoadFuzz, RandomChanges) {
  std::string valid = ValidFile();
  std::mt19937 random(20261216);
  for (int round = 0; round < 4000; round++) {
    std::string bytes = valid;
    int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; i++) {
      size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0:
          bytes[at] = static_cast<char>(random());
          break;
        case 1:  // a length word made large or negative
          if (at + 4 <= bytes.size()) bytes.replace(at, 4, "\xff\xff\xff\x7f");
          break;
        default:
          bytes.resize(at);
          break;
      }
      if (bytes.empty()) break;
    }
    LoadAndCheck(bytes);
  }
}
