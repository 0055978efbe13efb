/*
 * Drives the block cache through its C interface and checks after each step which entries remain
 * and in what order. Put inserts strings with explicit lengths; Order walks the recency list,
 * compares the links and counters with what it finds, and returns the keys for comparison. The
 * tests cover trimming on insertion, the evict callback's right to refuse, lookups within a
 * bucket, and the saved file format. For the file tests, SaveToString and LoadFromString move a
 * cache through memory streams, and Word builds the expected or damaged bytes by hand. Entries
 * belong to their cache, so a test must finish looking at them before DisposeBlockCache.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/cache/IxelBlockCache.h"

namespace {

// Lengths are passed explicitly, so keys and data may hold zero bytes, as the "t\0o" entry in the
// file test does.
void Put(BlockCache* c, uint16_t bucket, const std::string& key, const std::string& data) {
  BlockCacheInsert(c, bucket, static_cast<int32_t>(key.size()), key.data(),
                   static_cast<int32_t>(data.size()), data.data());
}

// Keys from least to most recently used; checks the links and the counters on the way.
std::vector<std::string> Order(const BlockCache* c) {
  std::vector<std::string> keys;
  int32_t bytes = 0;
  const BlockCacheEntry* prev = nullptr;
  for (const BlockCacheEntry* e = c->leastRecent; e != nullptr; e = e->newer) {
    // The back link must mirror the forward walk. On an empty cache prev stays null, so mostRecent
    // must then be null too.
    EXPECT_EQ(e->older, prev);
    // The key is read by its length, not up to a terminator. A null key stands for the empty key
    // and must come with length 0.
    keys.emplace_back(e->key != nullptr ? e->key : "", static_cast<size_t>(e->keyLength));
    bytes += e->keyLength + e->dataLength;
    prev = e;
  }
  EXPECT_EQ(c->mostRecent, prev);
  EXPECT_EQ(static_cast<int32_t>(keys.size()), c->entryCount);
  EXPECT_EQ(bytes, c->currentBytes);
  return keys;
}

using Keys = std::vector<std::string>;

// An evict callback returns true to let the entry go and false to keep it. This one reads the
// first data byte, so the entries it sees must not be empty.
Boolean RefuseA(void* data) { return memcmp(data, "A", 1) != 0; }
Boolean RefuseAll(void*) { return false; }
// Runs on across purges and disposal, so the expectations on it are running totals.
int gAsked = 0;
Boolean CountAndRefuse(void*) {
  gAsked++;
  return false;
}

}  // namespace

TEST(BlockCache, EntryLimitTrimsBeforeTheNextInsertion) {
  BlockCache* c = NewBlockCache(0, 2, nullptr);
  Put(c, 1, "k1", "d1");
  Put(c, 2, "k2", "d2");
  Put(c, 3, "k3", "d3");
  EXPECT_EQ(Order(c), (Keys{"k1", "k2", "k3"}));  // one above the limit until the next insert
  // Three entries now exceed the limit of two, so k1 goes first and k4 then brings the count back
  // to three. Inserting k3 trimmed nothing, because two entries were not yet over the limit.
  Put(c, 4, "k4", "d4");
  EXPECT_EQ(Order(c), (Keys{"k2", "k3", "k4"}));
  DisposeBlockCache(c);

  // Byte limit: keys and data are counted.
  c = NewBlockCache(10, 0, nullptr);
  Put(c, 1, "ab", "123");  // 5
  Put(c, 1, "cd", "456");  // 10
  Put(c, 1, "ef", "7");    // 13 after, nothing over before
  Put(c, 1, "gh", "8");    // drops "ab": 8 + 3
  EXPECT_EQ(Order(c), (Keys{"cd", "ef", "gh"}));
  DisposeBlockCache(c);
}

TEST(BlockCache, RefusedEntryBecomesMostRecent) {
  BlockCache* c = NewBlockCache(0, 2, RefuseA);
  Put(c, 1, "a", "A");
  Put(c, 1, "b", "B");
  Put(c, 1, "c", "C");
  // Here a, b, c exceed the limit of two. Refusing "a" moves it to the recent end (b, c, a),
  // dropping "b" leaves two entries, and the trim stops before "d" is added.
  Put(c, 1, "d", "D");
  // The trim refused "a", dropped "b" and "c"'s turn never came.
  EXPECT_EQ(Order(c), (Keys{"c", "a", "d"}));
  DisposeBlockCache(c);

  // Refusing every entry stops the trim after one refusal per entry.
  c = NewBlockCache(0, 1, RefuseAll);
  Put(c, 1, "a", "A");
  Put(c, 1, "b", "B");
  // Both "a" and "b" are asked once and refuse; the insertion still goes through, giving three
  // entries under a limit of one.
  Put(c, 1, "c", "C");
  EXPECT_EQ(c->entryCount, 3);
  DisposeBlockCache(c);
}

TEST(BlockCache, PurgeWithRefusingCallbackEndsAfterOnePass) {
  BlockCache* c = NewBlockCache(0, 0, CountAndRefuse);
  Put(c, 1, "a", "A");
  Put(c, 2, "b", "B");
  Put(c, 3, "c", "C");
  // Each refusal moves its entry to the recent end, so after one full pass of three the order is
  // a, b, c again.
  BlockCachePurge(c);
  EXPECT_EQ(gAsked, 3);
  EXPECT_EQ(Order(c), (Keys{"a", "b", "c"}));
  // The callback is a plain field of the cache and can be swapped between purges. With RefuseA,
  // "b" and "c" go and only "a" is left for the disposal below.
  c->evict = RefuseA;
  BlockCachePurge(c);
  EXPECT_EQ(Order(c), (Keys{"a"}));
  c->evict = CountAndRefuse;
  DisposeBlockCache(c);  // asks, then drops the refused entry all the same (no leak)
  EXPECT_EQ(gAsked, 4);
}

TEST(BlockCache, LookupsAndBuckets) {
  BlockCache* c = NewBlockCache(0, 0, nullptr);
  Put(c, 7, "key", "0123456789");
  Put(c, 7, "other", "x");
  Put(c, 8, "key", "in eight");
  EXPECT_EQ(BlockCacheFind(c, 9, 3, "key"), nullptr);  // right key, wrong bucket
  // A prefix is no match: the lengths must be equal as well. Failed searches also leave the
  // recency order alone, as the next line checks.
  EXPECT_EQ(BlockCacheFind(c, 7, 2, "ke"), nullptr);
  EXPECT_EQ(Order(c), (Keys{"key", "other", "key"}));
  // A successful find makes the entry the most recent one. The last "key" in the order below is
  // thus the one of bucket 7, and the one before it is that of bucket 8.
  ASSERT_NE(BlockCacheFind(c, 7, 3, "key"), nullptr);
  EXPECT_EQ(Order(c), (Keys{"other", "key", "key"}));
  EXPECT_EQ(c->bucketHeads[7]->keyLength, 3);  // moved to the front of its bucket

  char buffer[16] = {};
  // The result is the full data length, 10, though only 4 bytes fit. A caller can compare it with
  // its buffer size to notice a cut; the zeroed buffer supplies the terminator.
  EXPECT_EQ(BlockCacheLookup(c, 7, 3, "key", 4, buffer), 10);
  EXPECT_STREQ(buffer, "0123");

  // The result counts the bytes from the offset to the end, not those copied: with 10 bytes,
  // offset 2 gives 8 although a size of 4 copies only "2345". An offset at or past the end gives
  // 0, and a size of 0 still reports what is there.
  struct Part {
    int32_t size, offset, result;
    const char* copied;
  } parts[] = {
      {4, 2, 8, "2345"}, {16, 7, 3, "789"}, {4, 10, 0, ""}, {4, 12, 0, ""}, {0, 2, 8, ""},
      {4, -3, 0, ""},  // a negative offset reads nothing before the data
  };
  for (const Part& p : parts) {
    memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(BlockCacheLookupPart(c, 7, 3, "key", p.size, buffer, p.offset), p.result)
        << p.offset;
    EXPECT_STREQ(buffer, p.copied) << p.offset;
  }

  // Equal keys in one bucket: the most recently used one is found.
  Put(c, 7, "key", "newer");
  // The length tells the two apart: "newer" has 5 bytes, the older entry 10.
  EXPECT_EQ(BlockCacheLookup(c, 7, 3, "key", 16, buffer), 5);

  // Pieces are joined, empty pieces skipped; null data leaves room for the caller.
  BlockCacheInsertPieces(c, 5, 1, "p", 3, "abc", 0, "zzz", 2, "de", 0, nullptr);
  memset(buffer, 0, sizeof buffer);
  // The total is 3 + 0 + 2 = 5, so a zero length in the middle does not end the joining.
  EXPECT_EQ(BlockCacheLookup(c, 5, 1, "p", 16, buffer), 5);
  EXPECT_STREQ(buffer, "abcde");
  BlockCacheInsert(c, 6, 0, nullptr, 4, nullptr);
  // A zero size with a null buffer just asks for the length. The four reserved bytes have not been
  // filled, so their content is not looked at.
  EXPECT_EQ(BlockCacheLookup(c, 6, 0, nullptr, 0, nullptr), 4);

  int32_t bytes = -1, entries = -1;
  // A negative limit is stored as 0, which means no limit.
  SetBlockCacheLimits(c, 100, -1);
  GetBlockCacheLimits(c, &bytes, &entries);
  EXPECT_EQ(bytes, 100);
  EXPECT_EQ(entries, 0);
  GetBlockCacheLimits(nullptr, &bytes, &entries);
  EXPECT_EQ(bytes, 0);
  SetBlockCacheLimits(nullptr, 1, 1);
  // Called only for its checks on links and counters; the keys are not needed.
  Order(c);
  DisposeBlockCache(c);
}

namespace {

// A stream that writes into growing memory. The stream keeps the addresses of data and size, so
// the object must stay where it is until Close, which is to be called once and releases both
// stream and buffer.
struct MemFile {
  char* data = nullptr;
  size_t size = 0;
  FILE* f = nullptr;
  MemFile() { f = open_memstream(&data, &size); }
  std::string Close() {
    // Closing comes first: it flushes the stream and brings data and size up to date. The buffer
    // is then ours to free.
    fclose(f);
    std::string s(data, size);
    free(data);
    return s;
  }
};

std::string SaveToString(const BlockCache* c, int32_t format, bool* ok) {
  MemFile m;
  *ok = SaveBlockCache(m.f, format, c);
  return m.Close();
}

// The stream is opened for reading only, so the const_cast never leads to a write into the string.
// The input must outlive the call, as the stream reads it in place.
Boolean LoadFromString(const std::string& bytes, int32_t format, BlockCache* c) {
  FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (f == nullptr) return LoadBlockCache(nullptr, format, c);  // empty input
  Boolean ok = LoadBlockCache(f, format, c);
  fclose(f);
  return ok;
}

// Lowest byte first, whatever the machine's own order: 0xABCD0001 becomes 01 00 CD AB.
std::string Word(uint32_t v) {
  std::string s(4, 0);
  for (int i = 0; i < 4; i++) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

}  // namespace

TEST(BlockCacheFile, SavedCacheReloadsInRecencyOrder) {
  BlockCache* c = NewBlockCache(1000, 10, nullptr);
  Put(c, 1, "first", "one");
  Put(c, 2, "second", std::string("t\0o", 3));
  Put(c, 3, "third", "three");
  // Touching "first" makes the recency order differ from the insertion order; otherwise the reload
  // could not show which of the two was saved.
  BlockCacheFind(c, 1, 5, "first");
  bool ok = false;
  std::string bytes = SaveToString(c, 7, &ok);
  ASSERT_TRUE(ok);
  // Six words: magic, format, current bytes, byte limit, entry count, entry limit. The current
  // bytes are 8 + 9 + 10 = 27.
  EXPECT_EQ(bytes.substr(0, 24), Word(0xABCD0001) + Word(7) + Word(c->currentBytes) +
                                     Word(1000) + Word(3) + Word(10));
  // The least recent entry is written first: bucket, key length, key, data length, which is 4 + 4
  // + 6 + 4 = 18 bytes before its data.
  EXPECT_EQ(bytes.substr(24, 18), Word(2) + Word(6) + "second" + Word(3));

  BlockCache* loaded = NewBlockCache(0, 0, nullptr);
  ASSERT_TRUE(LoadFromString(bytes, 7, loaded));
  EXPECT_EQ(Order(loaded), (Keys{"second", "third", "first"}));
  char buffer[8] = {};
  EXPECT_EQ(BlockCacheLookup(loaded, 2, 6, "second", 8, buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), std::string("t\0o", 3));
  int32_t bytesLimit, entryLimit;
  GetBlockCacheLimits(loaded, &bytesLimit, &entryLimit);
  EXPECT_EQ(bytesLimit, 1000);
  EXPECT_EQ(entryLimit, 10);

  // Another format version or magic is refused and changes nothing.
  BlockCache* other = NewBlockCache(5, 5, nullptr);
  EXPECT_FALSE(LoadFromString(bytes, 8, other));
  std::string badMagic = bytes;
  badMagic[0] ^= 1;
  EXPECT_FALSE(LoadFromString(badMagic, 7, other));
  EXPECT_EQ(other->entryCount, 0);
  // The limit of 5 survives, so a refused header has not been applied even in part.
  EXPECT_EQ(other->byteLimit, 5);

  // A write that fails is reported.
  FILE* readOnly = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
  EXPECT_FALSE(SaveBlockCache(readOnly, 7, c));
  fclose(readOnly);

  DisposeBlockCache(other);
  DisposeBlockCache(loaded);
  DisposeBlockCache(c);
}

TEST(BlockCacheFile, LengthsAreBoundedByTheBytesLeft) {
  // Announces two entries and sets no limits. Its byte total is 0, yet Order must still find the
  // counters right, so they have to come from the entries really loaded.
  std::string header = Word(0xABCD0001) + Word(7) + Word(0) + Word(0) + Word(2) + Word(0);
  struct Case {
    const char* what;
    std::string body;
    int32_t entries;
  } cases[] = {
      {"key longer than the file", Word(1) + Word(0x7FFFFFF0) + "ab", 0},
      {"data longer than the file", Word(1) + Word(1) + "k" + Word(0x40000000) + "xyz", 0},
      {"negative data length", Word(1) + Word(1) + "k" + Word(0xFFFFFFFF), 0},
      {"count beyond the entries", Word(1) + Word(1) + "k" + Word(1) + "d", 1},
      {"truncated entry", Word(1) + Word(1) + "k" + Word(1) + "d" + Word(2) + Word(5) + "ab", 1},
  };
  for (const Case& c : cases) {
    BlockCache* cache = NewBlockCache(0, 0, nullptr);
    // A failed load keeps the whole entries read before the damage. In the last case "k" is kept,
    // then a key length of 5 with only 2 bytes left stops the loading.
    EXPECT_FALSE(LoadFromString(header + c.body, 7, cache)) << c.what;
    EXPECT_EQ(cache->entryCount, c.entries) << c.what;
    Order(cache);
    DisposeBlockCache(cache);
  }
}
