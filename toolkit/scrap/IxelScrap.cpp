#include "toolkit/scrap/IxelScrap.h"

#include <cstring>

#include "toolkit/memory/IxelMemory.h"

namespace {
// Each item: type, length, then the data padded to an even length.
struct ScrapItemHeader {
  ResType type;
  int32_t length;
};

Handle gScrap = nullptr;

int32_t Padded(int32_t length) { return length + (length & 1); }
}  // namespace

int32_t GetScrap(Handle destination, ResType type, int32_t* offsetOut) {
  int32_t size = gScrap ? IxelGetHandleSize(gScrap) : 0;
  int32_t pos = 0;
  while (pos + static_cast<int32_t>(sizeof(ScrapItemHeader)) <= size) {
    ScrapItemHeader item;
    memcpy(&item, *gScrap + pos, sizeof item);
    int32_t data = pos + static_cast<int32_t>(sizeof item);
    if (item.type == type) {
      if (destination) {
        IxelSetHandleSize(destination, item.length);
        if (MemError() != noErr) return MemError();
        if (item.length) memcpy(*destination, *gScrap + data, static_cast<size_t>(item.length));
      }
      if (offsetOut) *offsetOut = data;
      return item.length;
    }
    pos = data + Padded(item.length);
  }
  return noTypeErr;
}

OSErr PutScrap(int32_t length, ResType type, const void* source) {
  if (length < 0 || (length > 0 && !source)) return -50;
  int32_t old = gScrap ? IxelGetHandleSize(gScrap) : 0;
  int64_t size = static_cast<int64_t>(old) + sizeof(ScrapItemHeader) + Padded(length);
  if (size > INT32_MAX) return -108;
  if (!gScrap) {
    gScrap = IxelNewHandle(static_cast<int32_t>(size), FourCC("scrp"));
    if (!gScrap) return -108;
  } else {
    IxelSetHandleSize(gScrap, static_cast<int32_t>(size));
    if (MemError() != noErr) return MemError();
  }
  ScrapItemHeader item{type, length};
  memcpy(*gScrap + old, &item, sizeof item);
  char* data = *gScrap + old + sizeof item;
  if (length) memcpy(data, source, static_cast<size_t>(length));
  if (length & 1) data[length] = 0;
  return noErr;
}
