/*
 * Converts packed QuickDraw records, whose addresses take 32 bits, to the wider in-memory structs
 * and back. Two byte cursors do the work: Fields reads and Writer writes, and each call moves the
 * pointer on, so the order of the calls is the stored layout. The helpers share one cursor: a
 * pixel map is a bit map and 36 more bytes, a colour icon a pixel map, two bit maps and 6 bytes.
 * Only UnpackPalette checks the length of its input, from the size of the handle.
 */
#include "toolkit/themes/IxelQDRecord.h"

#include <cstring>
#include <initializer_list>

#include "toolkit/memory/IxelMemory.h"

namespace {
struct Fields {
  const uint8_t* p;
  bool swap;
  uint32_t U32() {
    uint32_t v;
    // With swap the bytes are joined high byte first on any machine; without it they are copied in
    // the machine's own order. The copy goes through memcpy because a field need not be aligned,
    // such as the palette's field2 at offset 2.
    if (swap) v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    else std::memcpy(&v, p, 4);
    p += 4;
    return v;
  }
  uint16_t U16() {
    uint16_t v;
    if (swap) v = static_cast<uint16_t>((p[0] << 8) | p[1]);
    else std::memcpy(&v, p, 2);
    p += 2;
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  void R(Rect* r) {
    r->top = I16();
    r->left = I16();
    r->bottom = I16();
    r->right = I16();
  }
};

struct Writer {
  uint8_t* p;
  bool swap;
  void U32(uint32_t v) {
    if (swap) {
      p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
    } else {
      std::memcpy(p, &v, 4);
    }
    p += 4;
  }
  void U16(uint16_t v) {
    if (swap) p[0] = uint8_t(v >> 8), p[1] = uint8_t(v);
    else std::memcpy(p, &v, 2);
    p += 2;
  }
  void R(const Rect& r) {
    for (int16_t v : {r.top, r.left, r.bottom, r.right}) U16(static_cast<uint16_t>(v));
  }
};

void LitBitMap(Fields& f, BitMap* out) {
  out->baseAddr = reinterpret_cast<Ptr>(static_cast<uintptr_t>(f.U32()));
  const uint16_t rowBytes = f.U16();
  // The top bit of the stored word is a flag, not part of the row length: 0x8040 gives rowBytes
  // 0x40 and flags 1. EcritBitMap joins them again.
  out->rowBytes = rowBytes & 0x7FFF;
  out->flags = (rowBytes & 0x8000) ? 1 : 0;
  out->scale = 1;
  f.R(&out->bounds);
}

void LitPixMap(Fields& f, PixMap* out) {
  *out = PixMap{};
  LitBitMap(f, out);
  out->version = f.I16();
  out->packType = f.I16();
  out->packSize = static_cast<int32_t>(f.U32());
  out->hRes = static_cast<int32_t>(f.U32());
  out->vRes = static_cast<int32_t>(f.U32());
  out->pixelType = f.I16();
  out->pixelSize = f.I16();
  out->cmpCount = f.I16();
  out->cmpSize = f.I16();
  out->planeBytes = static_cast<int32_t>(f.U32());
  out->pmTable = reinterpret_cast<CTabHandle>(static_cast<uintptr_t>(f.U32()));
  out->pmReserved = static_cast<int32_t>(f.U32());
}

void EcritBitMap(Writer& w, const BitMap& b) {
  w.U32(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b.baseAddr)));
  w.U16(static_cast<uint16_t>((b.rowBytes & 0x7FFF) | ((b.flags & 1) ? 0x8000 : 0)));
  w.R(b.bounds);
}

// Palette header and entries, each field through f.
void LitPalette(Fields& f, int16_t count, QDPaletteMem* h) {
  // The caller has already taken the count off the cursor. The header is 16 bytes stored but 20 in
  // memory, as field2 widens from 4 to 8, so it cannot be copied as a block.
  h->count = count;
  h->field2 = static_cast<int32_t>(f.U32());
  h->field6 = f.I16();
  h->field8 = static_cast<int32_t>(f.U32());
  h->field12 = static_cast<int32_t>(f.U32());
  QDPaletteEntry* e = reinterpret_cast<QDPaletteEntry*>(h + 1);
  for (int16_t i = 0; i < count; ++i) {
    e[i].rgb.red = f.U16();
    e[i].rgb.green = f.U16();
    e[i].rgb.blue = f.U16();
    for (int16_t& x : e[i].fields) x = f.I16();
  }
}
}  // namespace

int32_t UnpackQDRecord(const void* stored, int32_t kind, uint8_t swap, void* out) {
  if (!stored || !out) return 0;
  Fields f{static_cast<const uint8_t*>(stored), swap != 0};
  switch (kind) {
    case QDBitMap: {
      PixMap* pm = static_cast<PixMap*>(out);
      *pm = PixMap{};
      LitBitMap(f, pm);
      // A stored bit map carries no depth, so the PixMap is completed as one component of one bit.
      pm->pixelSize = 1;
      pm->cmpCount = 1;
      pm->cmpSize = 1;
      return 14;
    }
    case QDPixMap:
      LitPixMap(f, static_cast<PixMap*>(out));
      return 50;
    case QDColorIcon: {
      QDColorIconMem* c = static_cast<QDColorIconMem*>(out);
      *c = QDColorIconMem{};
      LitPixMap(f, &c->iconPMap);
      LitBitMap(f, &c->iconMask);
      LitBitMap(f, &c->iconBMap);
      c->iconData = reinterpret_cast<Handle>(static_cast<uintptr_t>(f.U32()));
      c->iconMaskData = f.I16();
      return 84;
    }
    case QDRecord3: {
      QDRecord3Mem* r = static_cast<QDRecord3Mem*>(out);
      r->value = static_cast<int32_t>(f.U32());
      f.R(&r->rect);
      r->a = f.p[0];
      r->b = f.p[1];
      return 14;
    }
    case QDPalette: {
      int16_t count;
      std::memcpy(&count, stored, 2);
      if (count < 0) count = 0;
      f.swap = false;
      f.p += 2;
      LitPalette(f, count, static_cast<QDPaletteMem*>(out));
      return 16 + 16 * count;
    }
    default:
      return 0;
  }
}

Handle UnpackPalette(Handle stored, uint8_t swap) {
  if (stored == nullptr || *stored == nullptr) return nullptr;
  const int64_t size = IxelGetHandleSize(stored);
  if (size < 16) return nullptr;
  Fields f{reinterpret_cast<const uint8_t*>(*stored), swap != 0};
  int16_t count = f.I16();
  // Count 3 needs 16 + 48 = 64 bytes; a longer handle passes and its tail is ignored. This bound
  // keeps LitPalette from reading past the block.
  if (count < 0 || 16 + 16 * int64_t{count} > size) return nullptr;
  Handle h = IxelNewHandle(20 + 16 * count, FourCC("plt6"));
  if (h == nullptr) return nullptr;
  // Taken from the handle again, so the cursor does not depend on the block staying put during the
  // allocation; the 2 skips the count.
  f.p = reinterpret_cast<const uint8_t*>(*stored) + 2;
  LitPalette(f, count, reinterpret_cast<QDPaletteMem*>(*h));
  return h;
}

Ptr PackQDRecord(const PixMap* in, int32_t kind, uint8_t swap, int32_t* size) {
  if (size) *size = 0;
  if (in == nullptr || (kind != QDBitMap && kind != QDPixMap)) return nullptr;
  // Must equal what the writes below add up to: 14 from EcritBitMap, and 36 more for a pixel map.
  const int32_t n = kind == QDBitMap ? 14 : 50;
  Ptr p = IxelNewPtr(n, FourCC("cns1"));
  if (p == nullptr) return nullptr;
  Writer w{reinterpret_cast<uint8_t*>(p), swap != 0};
  EcritBitMap(w, *in);
  if (kind == QDPixMap) {
    w.U16(static_cast<uint16_t>(in->version));
    w.U16(static_cast<uint16_t>(in->packType));
    w.U32(static_cast<uint32_t>(in->packSize));
    w.U32(static_cast<uint32_t>(in->hRes));
    w.U32(static_cast<uint32_t>(in->vRes));
    w.U16(static_cast<uint16_t>(in->pixelType));
    w.U16(static_cast<uint16_t>(in->pixelSize));
    w.U16(static_cast<uint16_t>(in->cmpCount));
    w.U16(static_cast<uint16_t>(in->cmpSize));
    w.U32(static_cast<uint32_t>(in->planeBytes));
    w.U32(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(in->pmTable)));
    w.U32(static_cast<uint32_t>(in->pmReserved));
  }
  if (size) *size = n;
  return p;
}
