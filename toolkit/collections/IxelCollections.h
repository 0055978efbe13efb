// Collections of items keyed by a tag and an id.
#pragma once

#include "toolkit/core/IxelTypes.h"

struct CollectionRecord;
typedef CollectionRecord* Collection;

Collection NewCollection();
void DisposeCollection(Collection collection);
OSErr AddCollectionItem(Collection collection, OSType tag, int32_t id, int32_t size,
                        const void* data);
// size holds the buffer size on entry and the item size on exit; 0 when found.
OSErr GetCollectionItem(Collection collection, OSType tag, int32_t id, int32_t* size,
                        void* data);
int32_t CountCollectionItems(Collection collection);
// Items by index 1..count, in the order they were first added; -5753 out of range.
OSErr GetIndexedCollectionItemInfo(Collection collection, int32_t index, OSType* tag, int32_t* id,
                                   int32_t* size, uint32_t* attributes);
OSErr GetIndexedCollectionItem(Collection collection, int32_t index, int32_t* size, void* data);
// Copies every item of src into dst; returns 0 or -108.
OSErr CopyCollection(Collection src, Collection dst);
