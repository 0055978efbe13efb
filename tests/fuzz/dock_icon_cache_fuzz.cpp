// Fuzz entry point of the Dock's icon cache reader: the bytes as DockIconCache.dat. What is
// kept is only well-formed icons, written again and read back the same; each gives an image.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/palettes/DockIcons.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t kept = ReadDockIconCacheBytes(data, size);
  FUZZ_CHECK(kept >= 0 && kept == CountDockIconCacheItems());
  Handle bytes = DockIconCacheBytes();
  FUZZ_CHECK(bytes != nullptr);
  const auto* b = reinterpret_cast<const uint8_t*>(*bytes);
  auto n = static_cast<size_t>(IxelGetHandleSize(bytes));
  // Each item: tag, id, size, attributes, then the check value and the name.
  for (size_t at = 8; kept > 0 && at + 24 < n;) {
    uint32_t id = uint32_t(b[at + 4]) << 24 | uint32_t(b[at + 5]) << 16 | uint32_t(b[at + 6]) << 8 | b[at + 7];
    size_t itemSize = size_t(b[at + 8]) << 24 | size_t(b[at + 9]) << 16 | size_t(b[at + 10]) << 8 | b[at + 11];
    const uint8_t* item = b + at + 16;
    int32_t check = static_cast<int32_t>(uint32_t(item[0]) | uint32_t(item[1]) << 8 | uint32_t(item[2]) << 16 |
                                         uint32_t(item[3]) << 24);
    char name[512] = "";
    std::strncpy(name, reinterpret_cast<const char*>(item + 4), sizeof name - 1);
    if (std::strlen(name) < sizeof name - 1) {
      PortRecord* image = GetCachedDockIcon(id, name, check);
      FUZZ_CHECK(image != nullptr);
      DisposePort(reinterpret_cast<GrafPtr>(image));
    }
    at += 16 + itemSize;
  }
  FUZZ_CHECK(ReadDockIconCacheBytes(b, n) == kept);
  IxelDisposeHandle(bytes);
  DisposeDockIconCache();
  return 0;
}
