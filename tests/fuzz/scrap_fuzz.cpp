// Scrap handles: a saved scrap copy restored, its data read by type, and the copy
// made again restores the same content.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RestoreScrapHandle(fuzzsupport::HandleOf(data, size));
  Handle copy = GetScrapHandleCopy();
  int32_t copySize = copy ? IxelGetHandleSize(copy) : 0;
  FUZZ_CHECK(static_cast<size_t>(copySize) <= size);
  // Every entry of the copy is readable by its type.
  for (int32_t at = 0; at + 8 <= copySize;) {
    OSType type;
    int32_t len;
    memcpy(&type, *copy + at, 4);
    memcpy(&len, *copy + at + 4, 4);
    FUZZ_CHECK(len >= 0 && static_cast<int64_t>(at) + 8 + len <= copySize);
    Handle h = IxelNewHandle(0, FourCC("fuzz"));
    FUZZ_CHECK(GetScrap(h, type, nullptr) >= 0);
    IxelDisposeHandle(h);
    at += 8 + len;
  }
  Handle again = copy ? IxelNewHandle(copySize, FourCC("fuzz")) : nullptr;
  if (again) memcpy(*again, *copy, static_cast<size_t>(copySize));
  RestoreScrapHandle(copy);
  Handle second = GetScrapHandleCopy();
  FUZZ_CHECK((second == nullptr) == (again == nullptr));
  if (second != nullptr) {
    FUZZ_CHECK(IxelGetHandleSize(second) == copySize && memcmp(*second, *again, copySize) == 0);
  }
  IxelDisposeHandle(second);
  IxelDisposeHandle(again);
  ZeroScrap();
  return 0;
}
