// Cache of byte blocks keyed by byte strings, in least-recently-used order, with
// limits on bytes and entries and an optional veto on eviction.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// Answers true when the entry holding data may be dropped.
typedef Boolean (*BlockCacheEvictProc)(void* data);

struct BlockCacheEntry {
  uint16_t bucket;
  int32_t keyLength;
  Ptr key;  // null for length 0
  int32_t dataLength;
  Ptr data;
  BlockCacheEntry* bucketPrev;
  BlockCacheEntry* bucketNext;
  BlockCacheEntry* older;
  BlockCacheEntry* newer;
};

constexpr int32_t kBlockCacheBuckets = 65536;
constexpr uint32_t kBlockCacheMagic = 0xABCD0001u;

struct BlockCache {
  int32_t currentBytes;  // key and data lengths of every entry
  int32_t byteLimit;     // below 1: none
  int32_t entryCount;
  int32_t entryLimit;    // below 1: none
  BlockCacheEntry* bucketHeads[kBlockCacheBuckets];
  BlockCacheEntry* bucketTails[kBlockCacheBuckets];
  BlockCacheEntry* leastRecent;
  BlockCacheEntry* mostRecent;
  BlockCacheEvictProc evict;
};

BlockCache* NewBlockCache(int32_t byteLimit, int32_t entryLimit, BlockCacheEvictProc evict);
// Drops every entry (refused ones too, after asking) and frees the cache.
void DisposeBlockCache(BlockCache* cache);
// One pass from the oldest entry: drops each entry the callback allows.
void BlockCachePurge(BlockCache* cache);

void* BlockCacheFind(BlockCache* cache, uint16_t bucket, int32_t keyLength, const void* key);
int32_t BlockCacheLookup(BlockCache* cache, uint16_t bucket, int32_t keyLength, const void* key,
                         int32_t size, void* buffer);
int32_t BlockCacheLookupPart(BlockCache* cache, uint16_t bucket, int32_t keyLength,
                             const void* key, int32_t size, void* buffer, int32_t offset);
// Returns the entry that was first in the bucket before the insertion.
BlockCacheEntry* BlockCacheInsert(BlockCache* cache, uint16_t bucket, int32_t keyLength,
                                  const void* key, int32_t dataLength, const void* data);
// Data joined from pairs (int32_t length, const void* pointer) ended by a null pointer.
BlockCacheEntry* BlockCacheInsertPieces(BlockCache* cache, uint16_t bucket, int32_t keyLength,
                                        const void* key, ...);

void SetBlockCacheLimits(BlockCache* cache, int32_t byteLimit, int32_t entryLimit);
void GetBlockCacheLimits(const BlockCache* cache, int32_t* byteLimit, int32_t* entryLimit);

Boolean SaveBlockCache(FILE* file, int32_t format, const BlockCache* cache);
Boolean LoadBlockCache(FILE* file, int32_t format, BlockCache* cache);
