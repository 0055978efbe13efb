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
  if (length < 0 || (length > 0 && data == nullptr)) return paramErr;
  Handle h = IxelNewHandle(length, FourCC("scrp"));
  if (h == nullptr) return memFullErr;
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
    return memFullErr;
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
      if (IxelGetHandleSize(h) < size) return memFullErr;
      if (size > 0) std::memcpy(*h, *gScrap[i].data, static_cast<size_t>(size));
    }
    if (offset != nullptr) *offset = 0;
    return size;
  }
  return noTypeErr;
}

// The copy holds each entry as type, length and data, one after the other.
Handle GetScrapHandleCopy() {
  if (gNombre == 0) return nullptr;
  int32_t size = 0;
  for (int i = 0; i < gNombre; i++) size += 8 + IxelGetHandleSize(gScrap[i].data);
  Handle copy = IxelNewHandle(size, FourCC("scrp"));
  if (copy == nullptr) return nullptr;
  char* p = *copy;
  for (int i = 0; i < gNombre; i++) {
    int32_t len = IxelGetHandleSize(gScrap[i].data);
    std::memcpy(p, &gScrap[i].type, 4);
    std::memcpy(p + 4, &len, 4);
    if (len > 0) std::memcpy(p + 8, *gScrap[i].data, static_cast<size_t>(len));
    p += 8 + len;
  }
  return copy;
}

void RestoreScrapHandle(Handle copy) {
  ZeroScrap();
  if (copy == nullptr) return;
  int32_t size = IxelGetHandleSize(copy);
  for (int32_t at = 0; at + 8 <= size;) {
    OSType type;
    int32_t len;
    std::memcpy(&type, *copy + at, 4);
    std::memcpy(&len, *copy + at + 4, 4);
    if (len < 0 || static_cast<int64_t>(at) + 8 + len > size) break;
    Handle data = IxelNewHandle(len, FourCC("scrp"));
    if (data == nullptr) break;
    if (len > 0) std::memcpy(*data, *copy + at + 8, static_cast<size_t>(len));
    if (gNombre < kMaxTypes) gScrap[gNombre++] = Element{type, data};
    else IxelDisposeHandle(data);
    at += 8 + len;
  }
  IxelDisposeHandle(copy);
}

int32_t GetScrapData(Handle h, OSType type, int32_t* offset) { return GetScrap(h, type, offset); }

OSErr PoseScrapData(Handle h, OSType type) {
  if (h == nullptr) return paramErr;
  return PutScrap(IxelGetHandleSize(h), type, *h);
}
