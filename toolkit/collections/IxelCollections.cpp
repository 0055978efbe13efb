/*
 * Keeps each collection as one sorted table of entries in a resizable handle, every entry owning a
 * separate block for its bytes, behind a reference-counted record. Keyed calls find their entry by
 * binary search and indexed calls by a range check; both then share the helpers that read, store
 * or remove. The table exists only while it holds an entry, and its size is the only record of the
 * count. Inserting and removing resize the handle, so a pointer or reference to an entry must not
 * be used after either.
 */
#include "toolkit/collections/IxelCollections.h"

#include <climits>
#include <cstring>

#include "toolkit/memory/IxelMemory.h"

namespace {

// BlockMove shifts entries as raw bytes, so this must stay plain data. The entry owns data; a null
// data goes with a size of 0. Tags are held signed, so a tag whose first byte is 0x80 or more
// sorts before the ASCII ones.
struct CollectionItem {
  int32_t tag;
  int32_t id;
  int32_t size;
  Ptr data;
  uint32_t attributes;
};

constexpr int32_t kItemSize = static_cast<int32_t>(sizeof(CollectionItem));

}  // namespace

struct CollectionRecord {
  int32_t refCount;
  Handle items;  // 'Acl1', null while empty
  uint32_t defaultAttributes;
};

namespace {

// The count is the handle's size divided by the entry size: with 32-byte entries, 96 bytes are 3
// items. A null collection counts 0, which is why lookups on null simply find nothing.
int32_t Count(Collection c) {
  return c && c->items ? IxelGetHandleSize(c->items) / kItemSize : 0;
}

// Needs a table, so callers check the count first. Fetch the pointer again after a resize, which
// can move the block.
CollectionItem* Items(Collection c) { return reinterpret_cast<CollectionItem*>(*c->items); }

bool Less(const CollectionItem& item, int32_t tag, int32_t id) {
  return item.tag < tag || (item.tag == tag && item.id < id);
}

// The first position whose item is not below (tag, id).
int32_t LowerBound(Collection c, int32_t tag, int32_t id) {
  // The answer stays within lo..hi. With keys (A,1), (A,3), (B,0) and a search for (A,2), mid 1 is
  // not below so hi becomes 1, mid 0 is below so lo becomes 1, and 1 is returned: the slot where
  // (A,2) belongs.
  int32_t lo = 0, hi = Count(c);
  if (hi == 0) return 0;
  const CollectionItem* items = Items(c);
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (Less(items[mid], tag, id))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Position of the item with that key, or -1.
int32_t Find(Collection c, OSType tag, int32_t id) {
  int32_t t = static_cast<int32_t>(tag);
  int32_t at = LowerBound(c, t, id);
  // LowerBound answers the count itself when every key is below the one sought, and there is no
  // entry there to read.
  if (at >= Count(c)) return -1;
  const CollectionItem& item = Items(c)[at];
  return item.tag == t && item.id == id ? at : -1;
}

CollectionItem* AtIndex(Collection c, int32_t index) {
  if (index < 1 || index > Count(c)) return nullptr;
  return &Items(c)[index - 1];
}

void FreeData(CollectionItem* item) {
  if (item->data) IxelDisposePtr(item->data);
  item->data = nullptr;
  item->size = 0;
}

// Gives the item a copy of size bytes of data (none when either is 0).
OSErr StoreData(CollectionItem* item, int32_t size, const void* data, OSType tag) {
  // The old block is not freed here; callers run FreeData first. Clearing the fields first means a
  // failed allocation leaves an item without data, not one with a stale pointer.
  item->data = nullptr;
  item->size = 0;
  if (size <= 0 || data == nullptr) return noErr;
  Ptr copy = IxelNewPtr(size, tag);
  if (!copy) return memFullErr;
  std::memcpy(copy, data, static_cast<size_t>(size));
  item->data = copy;
  item->size = size;
  return noErr;
}

// Inserts a zeroed entry at position; null when memory is short.
CollectionItem* InsertAt(Collection c, int32_t position) {
  int32_t n = Count(c);
  // Keeps (n + 1) * kItemSize within 32 bits.
  if (n >= INT32_MAX / kItemSize - 1) return nullptr;
  if (!c->items) {
    c->items = IxelNewHandle(kItemSize, FourCC("Acl1"));
    if (!c->items) return nullptr;
  } else {
    // The table grows before anything moves, because the last entry shifts into the new slot. If
    // it did not grow, the existing entries are still in place.
    IxelSetHandleSize(c->items, (n + 1) * kItemSize);
    if (MemError() != noErr || IxelGetHandleSize(c->items) != (n + 1) * kItemSize) return nullptr;
  }
  CollectionItem* items = Items(c);
  if (position < n)
    BlockMove(&items[position], &items[position + 1], (n - position) * kItemSize);
  // After the shift this slot still holds the bytes of the entry that moved up, its data pointer
  // included. Zeroing them keeps two entries from claiming one block.
  std::memset(&items[position], 0, sizeof(CollectionItem));
  return &items[position];
}

void RemoveAt(Collection c, int32_t position) {
  int32_t n = Count(c);
  CollectionItem* items = Items(c);
  FreeData(&items[position]);
  // Removing the last item disposes of the table, since null items is how an empty collection is
  // recognised.
  if (n == 1) {
    c->items = IxelDisposeHandle(c->items);
    return;
  }
  // The entries close the gap before the handle shrinks; the other order would cut off the last
  // one.
  if (position < n - 1)
    BlockMove(&items[position + 1], &items[position], (n - 1 - position) * kItemSize);
  IxelSetHandleSize(c->items, (n - 1) * kItemSize);
}

// The data blocks go first, because the table holds the only pointers to them.
void FreeItems(Collection c) {
  int32_t n = Count(c);
  for (int32_t i = 0; i < n; i++) FreeData(&Items(c)[i]);
  if (c->items) c->items = IxelDisposeHandle(c->items);
}

// With a 10-byte item and *size of 4, 4 bytes are copied and *size becomes 10. Without a positive
// *size the whole item is copied, so the buffer must have room for it. Null data makes this a size
// query.
OSErr ReadItem(const CollectionItem* item, int32_t* size, void* data) {
  if (data) {
    int32_t n = item->size;
    if (size && *size > 0 && *size < n) n = *size;
    if (n > 0 && item->data) std::memcpy(data, item->data, static_cast<size_t>(n));
  }
  if (size) *size = item->size;
  return noErr;
}

// Adds or replaces the key; a locked item is left as it is.
OSErr Store(Collection c, OSType tag, int32_t id, int32_t size, const void* data) {
  int32_t at = Find(c, tag, id);
  CollectionItem* item;
  if (at >= 0) {
    item = &Items(c)[at];
    // Checked before FreeData, so a refused store keeps the old bytes.
    if (item->attributes & kCollectionLockBit) return collectionItemLockedErr;
    FreeData(item);
  } else {
    item = InsertAt(c, LowerBound(c, static_cast<int32_t>(tag), id));
    if (!item) return memFullErr;
  }
  item->tag = static_cast<int32_t>(tag);
  item->id = id;
  // A replaced item loses its own attributes too. If the defaults include the lock bit, the item
  // is locked from its first store on.
  item->attributes = c->defaultAttributes;
  return StoreData(item, size, data, FourCC("aco2"));
}

}  // namespace

Collection NewCollection() {
  Collection c = reinterpret_cast<Collection>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(CollectionRecord)), FourCC("AcO1")));
  // The record comes zeroed, which already means no table and no default attributes.
  if (c) c->refCount = 1;
  return c;
}

Collection RetainCollection(Collection collection) {
  if (!collection) return NewCollection();
  collection->refCount++;
  return collection;
}

int32_t GetCollectionRetainCount(Collection collection) {
  return collection ? collection->refCount : 0;
}

void DisposeCollection(Collection collection) {
  if (!collection) return;
  if (--collection->refCount > 0) return;
  FreeItems(collection);
  IxelDisposePtr(reinterpret_cast<Ptr>(collection));
}

// The record, its reference count and its default attributes stay.
void EmptyCollection(Collection collection) {
  if (collection) FreeItems(collection);
}

Collection CopyCollection(Collection source, Collection destination) {
  bool made = destination == nullptr;
  if (made) destination = NewCollection();
  if (!destination) return nullptr;
  int32_t n = Count(source);
  if (n == 0) return destination;
  // Set before the loop because Store stamps each item with the destination's defaults; the items'
  // own attributes are not carried over. An empty source has returned by now and leaves the
  // defaults alone.
  destination->defaultAttributes = source->defaultAttributes;
  for (int32_t i = 0; i < n; i++) {
    const CollectionItem item = Items(source)[i];
    // A locked item in the destination is kept and the copy goes on with the next one.
    OSErr err = Store(destination, static_cast<OSType>(item.tag), item.id, item.size, item.data);
    // An item that could not be copied fails the copy rather than leaving it short.
    if (err == memFullErr) {
      if (made) DisposeCollection(destination);
      return nullptr;
    }
  }
  return destination;
}

OSErr AddCollectionItem(Collection collection, OSType tag, int32_t id, int32_t size,
                        const void* data) {
  if (!collection) return paramErr;
  return Store(collection, tag, id, size, data);
}

OSErr GetCollectionItem(Collection collection, OSType tag, int32_t id, int32_t* size,
                        void* data) {
  int32_t at = Find(collection, tag, id);
  if (at < 0) return collectionItemNotFoundErr;
  return ReadItem(&Items(collection)[at], size, data);
}

OSErr RemoveCollectionItem(Collection collection, OSType tag, int32_t id) {
  // The lock bit is not consulted: it guards against replacement, not removal.
  int32_t at = Find(collection, tag, id);
  if (at < 0) return collectionItemNotFoundErr;
  RemoveAt(collection, at);
  return noErr;
}

OSErr GetCollectionItemInfo(Collection collection, OSType tag, int32_t id, int32_t* position,
                            int32_t* size, uint32_t* attributes) {
  int32_t at = Find(collection, tag, id);
  if (at < 0) return collectionItemNotFoundErr;
  const CollectionItem& item = Items(collection)[at];
  // Counts from 0, while the indexed calls count from 1: position 0 is index 1.
  if (position) *position = at;
  if (size) *size = item.size;
  if (attributes) *attributes = item.attributes;
  return noErr;
}

OSErr SetCollectionItemInfo(Collection collection, OSType tag, int32_t id, uint32_t keepMask,
                            uint32_t newBits) {
  int32_t at = Find(collection, tag, id);
  if (at < 0) return collectionItemNotFoundErr;
  CollectionItem& item = Items(collection)[at];
  // keepMask names the bits that survive. Attributes 0x80000001 with mask 0x7FFFFFFF and new bits
  // 2 give 3, which also unlocks the item.
  item.attributes = newBits | (item.attributes & keepMask);
  return noErr;
}

int32_t CountCollectionItems(Collection collection) { return Count(collection); }

OSErr GetIndexedCollectionItem(Collection collection, int32_t index, int32_t* size, void* data) {
  CollectionItem* item = AtIndex(collection, index);
  if (!item) return collectionIndexRangeErr;
  return ReadItem(item, size, data);
}

OSErr ReplaceIndexedCollectionItem(Collection collection, int32_t index, int32_t size,
                                   const void* data) {
  CollectionItem* item = AtIndex(collection, index);
  if (!item) return collectionIndexRangeErr;
  if (item->attributes & kCollectionLockBit) return collectionItemLockedErr;
  // Only the bytes change here; unlike Store, this keeps the item's attributes.
  FreeData(item);
  return StoreData(item, size, data, FourCC("aco1"));
}

OSErr RemoveIndexedCollectionItem(Collection collection, int32_t index) {
  if (!AtIndex(collection, index)) return collectionIndexRangeErr;
  RemoveAt(collection, index - 1);
  return noErr;
}

OSErr GetIndexedCollectionItemInfo(Collection collection, int32_t index, OSType* tag,
                                   int32_t* id, int32_t* size, uint32_t* attributes) {
  CollectionItem* item = AtIndex(collection, index);
  if (!item) return collectionIndexRangeErr;
  if (tag) *tag = static_cast<OSType>(item->tag);
  if (id) *id = item->id;
  if (size) *size = item->size;
  if (attributes) *attributes = item->attributes;
  return noErr;
}

OSErr SetIndexedCollectionItemInfo(Collection collection, int32_t index, uint32_t keepMask,
                                   uint32_t newBits) {
  CollectionItem* item = AtIndex(collection, index);
  if (!item) return collectionIndexRangeErr;
  item->attributes = newBits | (item->attributes & keepMask);
  return noErr;
}

Boolean CollectionTagExists(Collection collection, OSType tag) {
  int32_t t = static_cast<int32_t>(tag);
  // Starting at the lowest id finds tags that have only negative ids.
  int32_t at = LowerBound(collection, t, INT32_MIN);
  return at < Count(collection) && Items(collection)[at].tag == t;
}

int32_t CountCollectionTags(Collection collection) {
  int32_t n = Count(collection);
  if (n == 0) return 0;
  int32_t tags = 1;
  // Sorting puts equal tags side by side, so counting the changes is enough: A, A, B gives 2.
  for (int32_t i = 1; i < n; i++)
    if (Items(collection)[i].tag != Items(collection)[i - 1].tag) tags++;
  return tags;
}

int32_t CountTaggedCollectionItems(Collection collection, OSType tag) {
  int32_t t = static_cast<int32_t>(tag);
  int32_t n = Count(collection);
  int32_t count = 0;
  for (int32_t i = LowerBound(collection, t, 0); i < n && Items(collection)[i].tag == t; i++)
    count++;
  return count;
}

OSErr GetTaggedCollectionItemInfo(Collection collection, OSType tag, int32_t n, int32_t* id,
                                  int32_t* position, int32_t* size, uint32_t* attributes) {
  int32_t t = static_cast<int32_t>(tag);
  if (n < 1) return collectionIndexRangeErr;
  // Summed in 64 bits, since a large n would overflow 32. If the tag's ids -1, 0 and 4 sit at
  // positions 2 to 4, the search gives 3, n = 2 reaches id 4, and n = 3 leaves the tag and is
  // refused.
  int64_t at = static_cast<int64_t>(LowerBound(collection, t, 0)) + n - 1;
  if (at >= Count(collection) || Items(collection)[at].tag != t) return collectionIndexRangeErr;
  const CollectionItem& item = Items(collection)[at];
  if (id) *id = item.id;
  if (position) *position = static_cast<int32_t>(at);
  if (size) *size = item.size;
  if (attributes) *attributes = item.attributes;
  return noErr;
}

uint32_t GetCollectionDefaultAttributes(Collection collection) {
  return collection ? collection->defaultAttributes : 0;
}

// Here the mask names the bits to clear, the reverse of keepMask: default 5, which 4 and new bits
// 2 give 3.
void SetCollectionDefaultAttributes(Collection collection, uint32_t which, uint32_t newBits) {
  if (collection)
    collection->defaultAttributes = newBits | (collection->defaultAttributes & ~which);
}

void PurgeCollection(Collection collection, uint32_t which, uint32_t matching) {
  int32_t i = 0;
  // After a removal the next item slides into position i, so i advances only past items that stay.
  // The count is read afresh because the table shrinks. Locked items are purged like others.
  while (i < Count(collection)) {
    if ((Items(collection)[i].attributes & which) == matching)
      RemoveAt(collection, i);
    else
      i++;
  }
}
