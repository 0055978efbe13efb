/*
 * Stores copied byte blocks under a bucket number chosen by the caller and a byte-string key. Each
 * entry sits on two doubly linked lists at once: the chain of its bucket, which searches walk, and
 * one list over the whole cache from least to most recently used, which trimming, purging and
 * saving walk. Adding or touching an entry moves it to the recent end of both, so a chain keeps
 * the same relative order as the full list. Limits are enforced at the start of an insertion, and
 * loading a saved cache goes through that same path.
 */
#include "toolkit/cache/IxelBlockCache.h"

#include <climits>
#include <cstdarg>
#include <cstring>

#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kHeaderWords = 6;
// Besides its key and data bytes, a saved entry has three words: bucket, key length and data
// length.
constexpr int32_t kEntryFixedBytes = 12;
// Leaves room for the 1000 extra bytes LoadBlockCache adds to a data length, so that sum still
// fits in an int32_t.
constexpr uint32_t kMaxLength = INT32_MAX - 1000;

// A null neighbour means e is at that end of the chain, so the head or tail moves instead.
// e->bucket must still hold the number e was linked under, since it selects the chain ends to
// repair.
void UnlinkBucket(BlockCache* cache, BlockCacheEntry* e) {
  if (e->bucketPrev != nullptr)
    e->bucketPrev->bucketNext = e->bucketNext;
  else
    cache->bucketHeads[e->bucket] = e->bucketNext;
  if (e->bucketNext != nullptr)
    e->bucketNext->bucketPrev = e->bucketPrev;
  else
    cache->bucketTails[e->bucket] = e->bucketPrev;
  e->bucketPrev = e->bucketNext = nullptr;
}

void PushBucketFront(BlockCache* cache, BlockCacheEntry* e) {
  e->bucketPrev = nullptr;
  e->bucketNext = cache->bucketHeads[e->bucket];
  if (e->bucketNext != nullptr)
    e->bucketNext->bucketPrev = e;
  else
    cache->bucketTails[e->bucket] = e;
  cache->bucketHeads[e->bucket] = e;
}

void UnlinkRecency(BlockCache* cache, BlockCacheEntry* e) {
  if (e->older != nullptr)
    e->older->newer = e->newer;
  else
    cache->leastRecent = e->newer;
  if (e->newer != nullptr)
    e->newer->older = e->older;
  else
    cache->mostRecent = e->older;
  e->older = e->newer = nullptr;
}

void PushMostRecent(BlockCache* cache, BlockCacheEntry* e) {
  e->newer = nullptr;
  e->older = cache->mostRecent;
  if (e->older != nullptr)
    e->older->newer = e;
  else
    cache->leastRecent = e;
  cache->mostRecent = e;
}

// Relinking leaves the byte and entry counts alone. Lookups come through here too, so even a
// search reorders the cache.
void Touch(BlockCache* cache, BlockCacheEntry* e) {
  UnlinkRecency(cache, e);
  PushMostRecent(cache, e);
  UnlinkBucket(cache, e);
  PushBucketFront(cache, e);
}

void Drop(BlockCache* cache, BlockCacheEntry* e) {
  // Unlinking comes first because it reads the links and bucket number stored in e, which is freed
  // last.
  UnlinkBucket(cache, e);
  UnlinkRecency(cache, e);
  cache->currentBytes -= e->keyLength + e->dataLength;
  cache->entryCount--;
  if (e->key != nullptr) IxelDisposePtr(e->key);
  if (e->data != nullptr) IxelDisposePtr(e->data);
  IxelDisposePtr(reinterpret_cast<Ptr>(e));
}

bool OverLimits(const BlockCache* cache) {
  return (cache->byteLimit > 0 && cache->currentBytes > cache->byteLimit) ||
         (cache->entryLimit > 0 && cache->entryCount > cache->entryLimit);
}

// Works from the oldest entry until the limits hold. A refused entry is moved to the recent end so
// that the next oldest can be asked. The loop gives up after as many refusals in a row as there
// are entries: with three entries all refused, the third refusal ends it, and the three moves have
// restored the original order.
void Trim(BlockCache* cache) {
  int32_t refusals = 0;
  while (cache->entryCount > 0 && OverLimits(cache)) {
    BlockCacheEntry* oldest = cache->leastRecent;
    if (cache->evict != nullptr && !cache->evict(oldest->data)) {
      Touch(cache, oldest);
      if (++refusals >= cache->entryCount) break;
      continue;
    }
    Drop(cache, oldest);
    // A drop changes both the totals and the number of entries, so the run of refusals starts
    // again.
    refusals = 0;
  }
}

// The bucket is not derived from the key, so callers must pass the same number they inserted with.
// Every uint16_t value is a valid index into the 65536 chain heads. Lengths are compared before
// bytes, and an empty key matches only another empty key. A hit is touched before it is returned.
BlockCacheEntry* FindEntry(BlockCache* cache, uint16_t bucket, int32_t keyLength,
                           const void* key) {
  if (cache == nullptr || keyLength < 0 || (keyLength > 0 && key == nullptr)) return nullptr;
  for (BlockCacheEntry* e = cache->bucketHeads[bucket]; e != nullptr; e = e->bucketNext) {
    if (e->keyLength == keyLength &&
        (keyLength == 0 || memcmp(e->key, key, static_cast<size_t>(keyLength)) == 0)) {
      Touch(cache, e);
      return e;
    }
  }
  return nullptr;
}

// Adds an entry whose data is left for the caller to fill; null when memory is short.
BlockCacheEntry* AddEntry(BlockCache* cache, uint16_t bucket, int32_t keyLength,
                          const void* key, int32_t dataLength, BlockCacheEntry** previousFirst) {
  *previousFirst = nullptr;
  if (cache == nullptr || keyLength < 0 || dataLength < 0 || (keyLength > 0 && key == nullptr))
    return nullptr;
  // Trimming precedes the read of the bucket head, so previousFirst cannot name an entry that this
  // trim has just freed. The new entry is not counted yet, and may itself take the cache over a
  // limit until the next insertion trims again.
  Trim(cache);
  *previousFirst = cache->bucketHeads[bucket];
  // Zero-filled memory leaves key and data null when their lengths are 0, which Drop relies on.
  auto* e = reinterpret_cast<BlockCacheEntry*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(BlockCacheEntry)), FourCC("ach1")));
  if (e == nullptr) return nullptr;
  if (keyLength > 0) {
    e->key = IxelNewPtr(keyLength, FourCC("ach2"));
    if (e->key == nullptr) {
      IxelDisposePtr(reinterpret_cast<Ptr>(e));
      return nullptr;
    }
    memcpy(e->key, key, static_cast<size_t>(keyLength));
  }
  if (dataLength > 0) {
    e->data = IxelNewPtrClear(dataLength, FourCC("ach3"));
    // Nothing is linked or counted before all allocations succeed, so a failure only has to free
    // the pieces made here.
    if (e->data == nullptr) {
      if (e->key != nullptr) IxelDisposePtr(e->key);
      IxelDisposePtr(reinterpret_cast<Ptr>(e));
      return nullptr;
    }
  }
  // The bucket number must be set before PushBucketFront, which uses it to find the chain.
  e->bucket = bucket;
  e->keyLength = keyLength;
  e->dataLength = dataLength;
  PushBucketFront(cache, e);
  PushMostRecent(cache, e);
  cache->currentBytes += keyLength + dataLength;
  cache->entryCount++;
  return e;
}

// Stores the low byte first whatever the host's byte order, so 0xABCD0001 becomes the bytes 01 00
// CD AB. GetWord reverses this.
void PutWord(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t GetWord(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool WriteWord(FILE* file, uint32_t v) {
  unsigned char b[4];
  PutWord(b, v);
  return fwrite(b, 1, 4, file) == 4;
}

bool ReadWord(FILE* file, uint32_t* v) {
  unsigned char b[4];
  if (fread(b, 1, 4, file) != 4) return false;
  *v = GetWord(b);
  return true;
}

// Bytes from the current position to the end of the file; -1 when it cannot be told.
int64_t BytesLeft(FILE* file) {
  // Measures by seeking to the end and back, so the file must be seekable. On success the read
  // position is where it was.
  long here = ftell(file);
  if (here < 0 || fseek(file, 0, SEEK_END) != 0) return -1;
  long end = ftell(file);
  if (end < 0 || fseek(file, here, SEEK_SET) != 0) return -1;
  return end - here;
}

// Grows a scratch handle to at least size bytes.
bool EnsureSize(Handle h, int32_t size) {
  // The handle only grows, so one scratch block serves many entries. Growing can move the block,
  // so callers must dereference the handle again afterwards.
  if (IxelGetHandleSize(h) >= size) return true;
  IxelSetHandleSize(h, size);
  return MemError() == noErr && IxelGetHandleSize(h) >= size;
}

}  // namespace

BlockCache* NewBlockCache(int32_t byteLimit, int32_t entryLimit, BlockCacheEvictProc evict) {
  // Clearing the memory makes every chain and the recency list empty and both counts zero. The two
  // bucket arrays alone take 1 MB with 8-byte pointers.
  auto* cache = reinterpret_cast<BlockCache*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(BlockCache)), FourCC("AcH1")));
  if (cache == nullptr) return nullptr;
  cache->byteLimit = byteLimit;
  cache->entryLimit = entryLimit;
  cache->evict = evict;
  return cache;
}

void BlockCachePurge(BlockCache* cache) {
  if (cache == nullptr) return;
  BlockCacheEntry* e = cache->leastRecent;
  while (e != nullptr) {
    // The next entry is read first because Drop frees e.
    BlockCacheEntry* newer = e->newer;
    if (cache->evict == nullptr || cache->evict(e->data)) Drop(cache, e);
    e = newer;
  }
}

void DisposeBlockCache(BlockCache* cache) {
  if (cache == nullptr) return;
  // The purge gives the callback its chance to see each block; whatever it refuses is then dropped
  // without asking again.
  BlockCachePurge(cache);
  while (cache->leastRecent != nullptr) Drop(cache, cache->leastRecent);
  IxelDisposePtr(reinterpret_cast<Ptr>(cache));
}

// The pointer leads into the cache's own copy and is valid only until the entry is dropped, which
// a later insertion may do. Null means either no entry or an entry with no data.
void* BlockCacheFind(BlockCache* cache, uint16_t bucket, int32_t keyLength, const void* key) {
  BlockCacheEntry* e = FindEntry(cache, bucket, keyLength, key);
  return e != nullptr ? e->data : nullptr;
}

int32_t BlockCacheLookup(BlockCache* cache, uint16_t bucket, int32_t keyLength, const void* key,
                         int32_t size, void* buffer) {
  BlockCacheEntry* e = FindEntry(cache, bucket, keyLength, key);
  if (e == nullptr) return 0;
  // The copy is cut to the smaller length, but the result is the full data length, so a caller can
  // detect a short buffer. A missing entry and an empty one both give 0.
  int32_t n = size < e->dataLength ? size : e->dataLength;
  if (n > 0 && buffer != nullptr) memcpy(buffer, e->data, static_cast<size_t>(n));
  return e->dataLength;
}

// The result counts the bytes from offset to the end, including those just copied. With 100 bytes
// of data, offset 60 and size 20, it copies 20 bytes and returns 40. An offset at or past the end
// copies nothing and returns 0.
int32_t BlockCacheLookupPart(BlockCache* cache, uint16_t bucket, int32_t keyLength,
                             const void* key, int32_t size, void* buffer, int32_t offset) {
  BlockCacheEntry* e = FindEntry(cache, bucket, keyLength, key);
  if (e == nullptr || offset < 0) return 0;
  if (size > 0 && buffer != nullptr && offset < e->dataLength) {
    int32_t n = e->dataLength - offset;
    if (size < n) n = size;
    memcpy(buffer, e->data + offset, static_cast<size_t>(n));
  }
  int32_t remaining = e->dataLength - offset;
  return remaining > 0 ? remaining : 0;
}

// No search is made for an equal key: a second insertion adds another entry at the front of the
// chain, where searches begin. With null data the block stays zero-filled. The result does not
// report success, since it is also null when the bucket was empty.
BlockCacheEntry* BlockCacheInsert(BlockCache* cache, uint16_t bucket, int32_t keyLength,
                                  const void* key, int32_t dataLength, const void* data) {
  BlockCacheEntry* previousFirst;
  BlockCacheEntry* e = AddEntry(cache, bucket, keyLength, key, dataLength, &previousFirst);
  if (e != nullptr && data != nullptr && dataLength > 0)
    memcpy(e->data, data, static_cast<size_t>(dataLength));
  return previousFirst;
}

BlockCacheEntry* BlockCacheInsertPieces(BlockCache* cache, uint16_t bucket, int32_t keyLength,
                                        const void* key, ...) {
  // The ending pair needs a length too, because the length is read before the pointer is tested.
  // Pieces with a length of 0 or less are skipped in both passes.
  va_list args;
  va_start(args, key);
  int64_t total = 0;
  {
    // The arguments are walked twice, first to size the block and then to fill it, so the count
    // uses its own copy of the list.
    va_list count;
    va_copy(count, args);
    for (;;) {
      int32_t length = va_arg(count, int32_t);
      const void* chunk = va_arg(count, const void*);
      if (chunk == nullptr) break;
      if (length > 0) total += length;
    }
    va_end(count);
  }
  // The sum is kept in 64 bits so that this test sees a true total. Returning here leaves the
  // cache untrimmed and unchanged.
  if (total > INT32_MAX) {
    va_end(args);
    return nullptr;
  }
  BlockCacheEntry* previousFirst;
  BlockCacheEntry* e =
      AddEntry(cache, bucket, keyLength, key, static_cast<int32_t>(total), &previousFirst);
  if (e != nullptr) {
    int32_t at = 0;
    for (;;) {
      int32_t length = va_arg(args, int32_t);
      const void* chunk = va_arg(args, const void*);
      if (chunk == nullptr) break;
      if (length <= 0) continue;
      memcpy(e->data + at, chunk, static_cast<size_t>(length));
      at += length;
    }
  }
  va_end(args);
  return previousFirst;
}

// A negative value keeps the current limit and 0 removes it. Lower limits drop nothing here; the
// next insertion trims to them.
void SetBlockCacheLimits(BlockCache* cache, int32_t byteLimit, int32_t entryLimit) {
  if (cache == nullptr) return;
  if (byteLimit >= 0) cache->byteLimit = byteLimit;
  if (entryLimit >= 0) cache->entryLimit = entryLimit;
}

void GetBlockCacheLimits(const BlockCache* cache, int32_t* byteLimit, int32_t* entryLimit) {
  if (byteLimit != nullptr) *byteLimit = cache != nullptr ? cache->byteLimit : 0;
  if (entryLimit != nullptr) *entryLimit = cache != nullptr ? cache->entryLimit : 0;
}

Boolean SaveBlockCache(FILE* file, int32_t format, const BlockCache* cache) {
  if (file == nullptr || cache == nullptr) return false;
  unsigned char header[kHeaderWords * 4];
  // The header holds magic, format, current bytes, byte limit, entry count and entry limit, in
  // that order. The eviction callback is not saved.
  PutWord(header, kBlockCacheMagic);
  PutWord(header + 4, static_cast<uint32_t>(format));
  PutWord(header + 8, static_cast<uint32_t>(cache->currentBytes));
  PutWord(header + 12, static_cast<uint32_t>(cache->byteLimit));
  PutWord(header + 16, static_cast<uint32_t>(cache->entryCount));
  PutWord(header + 20, static_cast<uint32_t>(cache->entryLimit));
  bool ok = fwrite(header, 1, sizeof header, file) == sizeof header;
  int32_t written = 0;
  // Entries go out oldest first, so inserting them in file order on loading rebuilds the same
  // recency order. Once a write fails, ok stays false and the remaining entries write nothing.
  for (const BlockCacheEntry* e = cache->leastRecent; e != nullptr; e = e->newer) {
    ok = ok && WriteWord(file, e->bucket) && WriteWord(file, static_cast<uint32_t>(e->keyLength));
    if (ok && e->keyLength > 0)
      ok = fwrite(e->key, 1, static_cast<size_t>(e->keyLength), file) ==
           static_cast<size_t>(e->keyLength);
    ok = ok && WriteWord(file, static_cast<uint32_t>(e->dataLength));
    if (ok && e->dataLength > 0)
      ok = fwrite(e->data, 1, static_cast<size_t>(e->dataLength), file) ==
           static_cast<size_t>(e->dataLength);
    if (ok) written++;
  }
  return ok && written == cache->entryCount;
}

Boolean LoadBlockCache(FILE* file, int32_t format, BlockCache* cache) {
  if (file == nullptr || cache == nullptr) return false;
  unsigned char header[kHeaderWords * 4];
  if (fread(header, 1, sizeof header, file) != sizeof header) return false;
  if (GetWord(header) != kBlockCacheMagic || GetWord(header + 4) != static_cast<uint32_t>(format))
    return false;
  int64_t left = BytesLeft(file);
  if (left < 0) return false;
  // Limits are set before any insertion, so trimming during the load follows the saved values.
  // Entries already in the cache are kept, and a later failure undoes neither the limits nor the
  // entries inserted so far. The saved byte total is not read, as insertion counts again.
  cache->byteLimit = static_cast<int32_t>(GetWord(header + 12));
  cache->entryLimit = static_cast<int32_t>(GetWord(header + 20));
  int32_t count = static_cast<int32_t>(GetWord(header + 16));

  Handle keyScratch = IxelNewHandle(0, FourCC("Ach1"));
  Handle dataScratch = IxelNewHandle(0, FourCC("Ach2"));
  bool ok = keyScratch != nullptr && dataScratch != nullptr && count >= 0;
  for (int32_t i = 0; ok && i < count; i++) {
    uint32_t bucket = 0, keyLength = 0, dataLength = 0;
    // Every length is checked against the bytes the file still holds.
    ok = left >= kEntryFixedBytes && ReadWord(file, &bucket) && ReadWord(file, &keyLength);
    left -= 8;
    // The earlier test for 12 bytes keeps left - 4 from going negative before the unsigned
    // comparison. With 20 bytes left, 12 remain after two words, so the key may take at most 8,
    // reserving 4 for the data length word.
    ok = ok && keyLength <= static_cast<uint64_t>(left - 4) && keyLength <= kMaxLength &&
         EnsureSize(keyScratch, static_cast<int32_t>(keyLength));
    ok = ok && fread(*keyScratch, 1, keyLength, file) == keyLength;
    left -= static_cast<int64_t>(keyLength);
    ok = ok && ReadWord(file, &dataLength);
    left -= 4;
    ok = ok && dataLength <= static_cast<uint64_t>(left) && dataLength <= kMaxLength &&
         EnsureSize(dataScratch, static_cast<int32_t>(dataLength) + 1000);
    ok = ok && fread(*dataScratch, 1, dataLength, file) == dataLength;
    left -= static_cast<int64_t>(dataLength);
    if (ok)
      BlockCacheInsert(cache, static_cast<uint16_t>(bucket), static_cast<int32_t>(keyLength),
                       *keyScratch, static_cast<int32_t>(dataLength), *dataScratch);
  }
  if (keyScratch != nullptr) IxelDisposeHandle(keyScratch);
  if (dataScratch != nullptr) IxelDisposeHandle(dataScratch);
  return ok;
}
