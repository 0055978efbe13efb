#include "engine/files/CompressionBlocs.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/files/PackLZH.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void PoseMot(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint32_t LitMot(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace

Handle CompresseBlocLZH(const void* data, int32_t n) {
  if (n < 0 || n > INT32_MAX - 8 || (n > 0 && data == nullptr)) return nullptr;
  Handle h = IxelNewHandle(n + 8, FourCC("dzip"));
  if (h == nullptr || *h == nullptr || MemError() != noErr) {
    IxelDisposeHandle(h);
    return nullptr;
  }
  uint8_t* bloc = reinterpret_cast<uint8_t*>(*h);
  int64_t m = n > 0 ? PackLZH(false, const_cast<void*>(data), n, false, bloc + 8, n) : 0;
  if (m <= 0) {
    if (n > 0) memcpy(bloc + 8, data, static_cast<size_t>(n));
    m = n;
  } else {
    IxelSetHandleSize(h, static_cast<int32_t>(m + 8));
    bloc = reinterpret_cast<uint8_t*>(*h);
  }
  PoseMot(bloc, static_cast<uint32_t>(n));
  PoseMot(bloc + 4, static_cast<uint32_t>(m));
  return h;
}

Handle DecodeAR(const void* block, int32_t blockLength) {
  if (block == nullptr || blockLength < 8) return nullptr;
  const uint8_t* bloc = static_cast<const uint8_t*>(block);
  uint32_t n = LitMot(bloc);
  uint32_t m = LitMot(bloc + 4);
  // The stored length is checked against the block: the header alone is not trusted.
  if (n > static_cast<uint32_t>(kMaxBlocDecode) || m > static_cast<uint32_t>(blockLength - 8)) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(n), FourCC("uzip"));
  if (h == nullptr || MemError() != noErr || (n > 0 && *h == nullptr)) {
    IxelDisposeHandle(h);
    return nullptr;
  }
  if (m == n) {
    if (n > 0) memcpy(*h, bloc + 8, n);
    return h;
  }
  int64_t obtenus = UnpackLZH(false, const_cast<uint8_t*>(bloc + 8), m, false, *h, n);
  if (obtenus != static_cast<int64_t>(n)) {
    // A block that does not unpack to its length gives null, not unreliable bytes.
    fputs("****Error : DecodeAR\n", stdout);
    IxelDisposeHandle(h);
    return nullptr;
  }
  return h;
}
