#include "toolkit/collections/IxelCollections.h"

#include "toolkit/memory/IxelMemory.h"

struct OpaqueCollection {
  Handle items;  // the items back to back
};

Collection NewCollection() {
  return reinterpret_cast<Collection>(IxelNewPtrClear(sizeof(OpaqueCollection), FourCC("coll")));
}

void DisposeCollection(Collection c) {
  if (c == nullptr) return;
  IxelDisposeHandle(c->items);
  IxelDisposePtr(reinterpret_cast<Ptr>(c));
}

OSErr CopyCollection(Collection src, Collection dst) {
  if (src == nullptr || dst == nullptr) return -50;
  if (src->items == nullptr) return noErr;
  Handle h = IxelHandToHand(src->items, FourCC("coll"));
  if (h == nullptr) return -108;
  IxelDisposeHandle(dst->items);
  dst->items = h;
  return noErr;
}
