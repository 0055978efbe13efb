// Error lists and the crash-safe file: any list file and crash-safe file read, the
// crash-safe entry moved into the crash list, and the saved list read back the same.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

int32_t Entries(int16_t n) {
  Handle h = GetErrorListHandle(n);
  return h ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(ErrorListEntry)) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  // The list file, a 0xFF byte, then the crash-safe file.
  size_t cut = 0;
  while (cut < size && data[cut] != 0xFF) ++cut;
  char list[1024], crash[1024];
  if (!GetErrorListPath(kCrashList, list) || !GetCrashSafePath(kCrashList, crash)) return 0;
  if (!fuzzsupport::WriteFile(list, data, cut)) return 0;
  if (cut < size) {
    if (!fuzzsupport::WriteFile(crash, data + cut + 1, size - cut - 1)) return 0;
  } else {
    remove(crash);
  }

  LoadCrashSafe();
  int32_t count = Entries(kCrashList);
  Handle h = GetErrorListHandle(kCrashList);
  for (int32_t i = 0; i < count; ++i) {
    const ErrorListEntry& e = reinterpret_cast<const ErrorListEntry*>(*h)[i];
    FUZZ_CHECK(memchr(e.path, 0, sizeof e.path) != nullptr);
    FUZZ_CHECK(IsInErrorList(kCrashList, e.path, e.value) == 1);
    GetErrorListValue(kCrashList, e.path);
  }
  IsInCrashSafeList("/nowhere");
  SaveErrorList(kCrashList);
  CloseCrashSafeList();
  FUZZ_CHECK(GetErrorListHandle(kCrashList) == nullptr);

  // Saved entries read back, except those whose path a line cannot hold.
  OpenErrorList(kCrashList);
  FUZZ_CHECK(Entries(kCrashList) <= count);
  if (count > 0 && GetErrorListHandle(kCrashList) != nullptr) {
    const ErrorListEntry& e = reinterpret_cast<const ErrorListEntry*>(*GetErrorListHandle(kCrashList))[0];
    char path[kErrorListPathField];
    memcpy(path, e.path, sizeof path);
    FUZZ_CHECK(DeleteErrorListEntry(kCrashList, path, e.value) == 1);
  }
  CloseErrorList(kCrashList);
  FUZZ_CHECK(GetErrorListUseCount(kCrashList) == 0);
  return 0;
}
