#include "toolkit/themes/IxelQDRecord.h"

#include <cstring>

#include "toolkit/drawing/IxelCopyBits.h"

namespace {
struct Fields {
  const uint8_t* p;
  bool swap;
  uint32_t U32() {
    uint32_t v;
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
};
}  // namespace

int32_t UnpackQDRecord(const void* stored, int32_t kind, uint8_t swap, PixMap* out) {
  if (!stored || !out || (kind != 0 && kind != 1)) return 0;
  Fields f{static_cast<const uint8_t*>(stored), swap != 0};
  *out = PixMap{};
  out->baseAddr = reinterpret_cast<Ptr>(static_cast<uintptr_t>(f.U32()));
  const uint16_t rowBytes = f.U16();
  out->rowBytes = rowBytes & 0x7FFF;
  out->flags = (rowBytes & 0x8000) ? 1 : 0;
  out->bounds.top = f.I16();
  out->bounds.left = f.I16();
  out->bounds.bottom = f.I16();
  out->bounds.right = f.I16();
  if (kind == 0) {
    out->pixelSize = 1;
    out->cmpCount = 1;
    out->cmpSize = 1;
    return 14;
  }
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
  return 50;
}
