#include "toolkit/scrap/IxelScrap.h"

#include <cstring>

#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int kMaxTypes = 16;

struct Element {
  OSType type;
  Handle data;
};

Element gScrap[kMaxTypes];
int gNombre = 0;

}  // namespace

OSErr ZeroScrap() {
  for (int i = 0; i < gNombre; i++) IxelDisposeHandle(gScrap[i].data);
  gNombre = 0;
  return noErr;
}

OSErr PutScrap(int32_t length, OSType type, const void* data) {
  if (length < 0 || (length > 0 && data == nullptr)) return -50;
  Handle h = IxelNewHandle(length, FourCC("scrp"));
  if (h == nullptr) return -108;
  if (length > 0) std::memcpy(*h, data, static_cast<size_t>(length));
  for (int i = 0; i < gNombre; i++) {
    if (gScrap[i].type == type) {
      IxelDisposeHandle(gScrap[i].data);
      gScrap[i].data = h;
      return noErr;
    }
  }
  if (gNombre == kMaxTypes) {
    IxelDisposeHandle(h);
    return -108;
  }
  gScrap[gNombre++] = Element{type, h};
  return noErr;
}

int32_t GetScrap(Handle h, OSType type, int32_t* offset) {
  for (int i = 0; i < gNombre; i++) {
    if (gScrap[i].type != type) continue;
    int32_t size = IxelGetHandleSize(gScrap[i].data);
    if (h != nullptr) {
      IxelSetHandleSize(h, size);
      if (IxelGetHandleSize(h) < size) return -108;
      if (size > 0) std::memcpy(*h, *gScrap[i].data, static_cast<size_t>(size));
    }
    if (offset != nullptr) *offset = 0;
    return size;
  }
  return noTypeErr;
}
