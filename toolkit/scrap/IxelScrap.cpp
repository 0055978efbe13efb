#include "toolkit/scrap/IxelScrap.h"

#include <cstring>

#include "toolkit/memory/IxelMemory.h"

// Content: entries of (type, length, data padded to an even length).
namespace {
Handle gScrap = nullptr;
}

void ZeroScrap() { gScrap = IxelDisposeHandle(gScrap); }

int32_t PutScrap(int32_t length, OSType type, const void* data) {
  if (length < 0 || (length > 0 && data == nullptr)) return -50;
  if (gScrap == nullptr) gScrap = IxelNewHandle(0, FourCC("scrp"));
  if (gScrap == nullptr) return -108;
  int32_t old = IxelGetHandleSize(gScrap);
  int32_t padded = (length + 1) & ~1;
  IxelSetHandleSize(gScrap, old + 8 + padded);
  if (IxelGetHandleSize(gScrap) != old + 8 + padded) return -108;
  char* p = *gScrap + old;
  std::memcpy(p, &type, 4);
  std::memcpy(p + 4, &length, 4);
  if (length > 0) std::memcpy(p + 8, data, static_cast<size_t>(length));
  return 0;
}

int32_t GetScrap(Handle h, OSType type, int32_t* offset) {
  if (gScrap == nullptr) return -102;
  int32_t size = IxelGetHandleSize(gScrap);
  for (int32_t at = 0; at + 8 <= size;) {
    OSType t;
    int32_t len;
    std::memcpy(&t, *gScrap + at, 4);
    std::memcpy(&len, *gScrap + at + 4, 4);
    if (len < 0 || at + 8 + len > size) return -102;
    if (t == type) {
      if (offset != nullptr) *offset = at + 8;
      if (h != nullptr) {
        IxelSetHandleSize(h, len);
        if (IxelGetHandleSize(h) != len) return -108;
        if (len > 0) std::memcpy(*h, *gScrap + at + 8, static_cast<size_t>(len));
      }
      return len;
    }
    at += 8 + ((len + 1) & ~1);
  }
  return -102;
}

Handle GetScrapHandleCopy() {
  if (gScrap == nullptr) return nullptr;
  return IxelHandToHand(gScrap, FourCC("scrp"));
}

void RestoreScrapHandle(Handle copy) {
  IxelDisposeHandle(gScrap);
  gScrap = copy;
}
