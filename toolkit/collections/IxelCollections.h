// Collections: small keyed stores of items, each a tag and an id holding a private
// copy of some bytes and a word of attributes, kept sorted by (tag, id).
#pragma once

#include "toolkit/core/IxelTypes.h"

struct CollectionRecord;
typedef CollectionRecord* Collection;

enum : OSErr {
  collectionItemLockedErr = -5750,
  collectionItemNotFoundErr = -5751,
  collectionIndexRangeErr = -5752,
};

// Attribute bit 31: the item cannot be replaced (by key, by index or by a copy).
constexpr uint32_t kCollectionLockBit = 0x80000000u;

// Lifetime. NewCollection starts with one reference; RetainCollection of null makes a
// new collection; DisposeCollection frees the collection when its last reference goes.
Collection NewCollection();
Collection RetainCollection(Collection collection);
int32_t GetCollectionRetainCount(Collection collection);
void DisposeCollection(Collection collection);
void EmptyCollection(Collection collection);
// Copies the items of source into destination (a new collection when null) and
// returns the destination; null when an item could not be copied (a destination made
// here is then freed).
Collection CopyCollection(Collection source, Collection destination);

// By key. An added item replaces the data of an item of the same key, unless that
// item is locked, and takes the collection's default attributes. size and data give
// no data when either is 0. On a read, size (when given and non-zero) limits the
// bytes copied into data and receives the item's full size.
OSErr AddCollectionItem(Collection collection, OSType tag, int32_t id, int32_t size,
                        const void* data);
OSErr GetCollectionItem(Collection collection, OSType tag, int32_t id, int32_t* size,
                        void* data);
OSErr RemoveCollectionItem(Collection collection, OSType tag, int32_t id);
// position counts from 0.
OSErr GetCollectionItemInfo(Collection collection, OSType tag, int32_t id, int32_t* position,
                            int32_t* size, uint32_t* attributes);
// attributes = newBits | (attributes & keepMask); locked items too.
OSErr SetCollectionItemInfo(Collection collection, OSType tag, int32_t id, uint32_t keepMask,
                            uint32_t newBits);

// By index, counting from 1 in table order.
int32_t CountCollectionItems(Collection collection);
OSErr GetIndexedCollectionItem(Collection collection, int32_t index, int32_t* size, void* data);
OSErr ReplaceIndexedCollectionItem(Collection collection, int32_t index, int32_t size,
                                   const void* data);
OSErr RemoveIndexedCollectionItem(Collection collection, int32_t index);
OSErr GetIndexedCollectionItemInfo(Collection collection, int32_t index, OSType* tag,
                                   int32_t* id, int32_t* size, uint32_t* attributes);
OSErr SetIndexedCollectionItemInfo(Collection collection, int32_t index, uint32_t keepMask,
                                   uint32_t newBits);

// By tag. Items of a tag with negative ids are not counted or indexed here.
Boolean CollectionTagExists(Collection collection, OSType tag);
int32_t CountCollectionTags(Collection collection);
int32_t CountTaggedCollectionItems(Collection collection, OSType tag);
// n counts from 1 among the tag's items with ids 0 or more.
OSErr GetTaggedCollectionItemInfo(Collection collection, OSType tag, int32_t n, int32_t* id,
                                  int32_t* position, int32_t* size, uint32_t* attributes);

// Attributes of the whole collection: default = newBits | (default & ~which).
uint32_t GetCollectionDefaultAttributes(Collection collection);
void SetCollectionDefaultAttributes(Collection collection, uint32_t which, uint32_t newBits);
// Removes every item with (attributes & which) == matching.
void PurgeCollection(Collection collection, uint32_t which, uint32_t matching);
