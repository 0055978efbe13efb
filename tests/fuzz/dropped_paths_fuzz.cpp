// Xdnd and clipboard property data: every path found is a non-empty zero-free text.
#include <cstring>

#include "FuzzSupport.h"

#include "toolkit/scrap/IxelXClipboard.h"

namespace {
bool Check(int32_t index, const char* path, void*) {
  FUZZ_CHECK(index >= 0);
  FUZZ_CHECK(path && path[0]);
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t items = ForEachDroppedPath(reinterpret_cast<const char*>(data), size, Check, nullptr);
  FUZZ_CHECK(items >= 0 && static_cast<size_t>(items) <= size);
  return 0;
}
