#include "toolkit/collections/IxelCollections.h"

#include <cstring>

#include "toolkit/memory/IxelMemory.h"

namespace {

struct CollectionItem {
  OSType tag;
  int32_t id;
  int32_t size;
  Ptr data;
  CollectionItem* next;
};

}  // namespace

struct CollectionRecord {
  CollectionItem* items;
};

Collection NewCollection() {
  return reinterpret_cast<Collection>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(CollectionRecord)), FourCC("coll")));
}

void DisposeCollection(Collection collection) {
  if (collection == nullptr) return;
  CollectionItem* item = collection->items;
  while (item != nullptr) {
    CollectionItem* next = item->next;
    if (item->data != nullptr) IxelDisposePtr(item->data);
    IxelDisposePtr(reinterpret_cast<Ptr>(item));
    item = next;
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(collection));
}

OSErr AddCollectionItem(Collection collection, OSType tag, int32_t id, int32_t size,
                        const void* data) {
  if (collection == nullptr || size < 0 || (size > 0 && data == nullptr)) return paramErr;
  CollectionItem* item = nullptr;
  for (CollectionItem* i = collection->items; i != nullptr; i = i->next)
    if (i->tag == tag && i->id == id) item = i;
  if (item == nullptr) {
    item = reinterpret_cast<CollectionItem*>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(CollectionItem)), FourCC("coll")));
    if (item == nullptr) return memFullErr;
    item->tag = tag;
    item->id = id;
    item->next = collection->items;
    collection->items = item;
  }
  if (item->data != nullptr) item->data = IxelDisposePtr(item->data);
  item->size = size;
  if (size > 0) {
    item->data = IxelNewPtr(size, FourCC("coll"));
    if (item->data == nullptr) {
      item->size = 0;
      return memFullErr;
    }
    memcpy(item->data, data, static_cast<size_t>(size));
  }
  return noErr;
}

OSErr GetCollectionItem(Collection collection, OSType tag, int32_t id, int32_t* size,
                        void* data) {
  if (collection == nullptr) return -5751;
  for (CollectionItem* i = collection->items; i != nullptr; i = i->next) {
    if (i->tag != tag || i->id != id) continue;
    if (data != nullptr && size != nullptr) {
      int32_t n = *size < i->size ? *size : i->size;
      if (n > 0) memcpy(data, i->data, static_cast<size_t>(n));
    }
    if (size != nullptr) *size = i->size;
    return noErr;
  }
  return -5752;  // item not found
}

OSErr CopyCollection(Collection src, Collection dst) {
  if (src == nullptr || dst == nullptr) return paramErr;
  for (CollectionItem* i = src->items; i != nullptr; i = i->next) {
    OSErr err = AddCollectionItem(dst, i->tag, i->id, i->size, i->data);
    if (err != noErr) return err;
  }
  return noErr;
}
