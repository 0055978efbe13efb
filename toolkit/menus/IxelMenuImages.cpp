/*
 * Keeps a list of item images, each a reference-counted clone of an offscreen port that is found
 * again by a digest of its pixels and geometry. SetItemOffscreen swaps an item's image through
 * ReleaseItemImage and MakeItemImage, so items given equal pictures point at one record. Each
 * successful MakeItemImage needs one ReleaseItemImage, since the record is freed when its count
 * runs out.
 */
#include <cstdint>
#include <cstring>

#include "toolkit/digest/IxelDigest.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/menus/MenusInternal.h"
#include "toolkit/render/IxelOffscreenResize.h"

namespace {
// Stays across resets: the item images belong to their menus.
ItemImageRecord* gHead = nullptr;
ItemImageRecord* gTail = nullptr;

uint64_t Digest(const PortRecord* port) {
  Rect bounds{};
  int32_t rowBytes = 0;
  int16_t depth = 0;
  Ptr pixels = GetPortPixels(port, &bounds, &rowBytes, &depth);
  Xxh64State* state = Xxh64New();
  if (state == nullptr) return 0;
  Xxh64Update(state, &bounds, sizeof bounds);
  Xxh64Update(state, &rowBytes, sizeof rowBytes);
  Xxh64Update(state, &depth, sizeof depth);
  // Bounds are in unscaled units: a port 16 high at scale 2 has 32 rows to hash, and a scale of 0
  // or less counts as 1.
  int32_t scale = port->scale > 0 ? port->scale : 1;
  int32_t rows = (bounds.bottom - bounds.top) * scale;
  if (pixels && rows > 0 && rowBytes > 0) Xxh64Update(state, pixels, static_cast<size_t>(rowBytes) * rows);
  // 8-bit pixels index the colour table of the port's kind.
  if (depth == 8) Xxh64Update(state, &port->portKind, sizeof port->portKind);
  uint64_t digest = 0;
  Xxh64Digest(state, &digest, 2);  // frees the state
  return digest;
}
}  // namespace

ItemImageRecord* MakeItemImage(const PortRecord* port) {
  if (port == nullptr) return nullptr;
  uint64_t digest = Digest(port);
  for (ItemImageRecord* r = gHead; r; r = r->next)
    if (r->digest == digest) {
      r->refCount++;
      return r;
    }
  auto* r = reinterpret_cast<ItemImageRecord*>(IxelNewPtrClear(sizeof(ItemImageRecord), FourCC("shof")));
  if (r == nullptr) return nullptr;
  r->image = CloneOffscreenPort(port);
  if (r->image == nullptr) {
    IxelDisposePtr(reinterpret_cast<Ptr>(r));
    return nullptr;
  }
  r->digest = digest;
  r->refCount = 1;
  // New records enter at the front; prev stays null from the cleared allocation, which is how
  // ReleaseItemImage recognises the head.
  r->next = gHead;
  if (gHead) gHead->prev = r;
  gHead = r;
  if (gTail == nullptr) gTail = r;
  return r;
}

void ReleaseItemImage(ItemImageRecord* r) {
  // With two users the count goes from 2 to 1 and the image stays; the last release unlinks the
  // record before freeing it.
  if (r == nullptr || --r->refCount > 0) return;
  if (r->prev) r->prev->next = r->next;
  else gHead = r->next;
  if (r->next) r->next->prev = r->prev;
  else gTail = r->prev;
  DisposePort(r->image);
  IxelDisposePtr(reinterpret_cast<Ptr>(r));
}

int32_t CountItemImages() {
  int32_t n = 0;
  for (ItemImageRecord* r = gHead; r; r = r->next) n++;
  return n;
}

void SetItemOffscreen(MenuRef menu, int16_t n, PortRecord* port) {
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  if (it == nullptr) {
    IxelDebugTrace("SetItemOffscreen item %d not found", n);
    return;
  }
  ReleaseItemImage(static_cast<ItemImageRecord*>(it->itemImage));
  it->itemImage = MakeItemImage(port);
  // Runs for a null port too, which takes the image away, because the item's size may depend on
  // the image.
  CalcMenuItemSize(menu, it);
}

PortRecord* GetItemRecordOffscreen(const MenuItemRecord* item) {
  auto* r = item ? static_cast<ItemImageRecord*>(item->itemImage) : nullptr;
  return r ? r->image : nullptr;
}

PortRecord* GetItemOffscreen(MenuRef menu, int16_t n) {
  MenuItemRecord* it = GetMenuItemRecord(menu, n);
  auto* r = it ? static_cast<ItemImageRecord*>(it->itemImage) : nullptr;
  return r ? r->image : nullptr;
}
