// Scrap data: the bytes restored as the scrap and, through its file, loaded from disk;
// every type read, one purged, and the copy made again.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstring>

#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/platform/IxelPlatformFiles.h"

namespace {

std::string ScrapFilePath() {
  int16_t volume = 0;
  int32_t folder = 0;
  char path[kIxelPathBufferSize];
  if (FindFolder(kUserDomain, FourCC("pref"), true, &volume, &folder) != 0) return "";
  if (!LookupFolderPath(folder, path)) return "";
  return std::string(path) + "ClpBoard.srp";
}

// A type whose four bytes occur nowhere in the input, so no entry can have it (any type,
// 0 among them, may be an entry's); there are fewer four-byte runs than candidates.
OSType AbsentType(const uint8_t* data, size_t size) {
  for (uint32_t k = 0;; ++k) {
    const uint8_t b[4] = {static_cast<uint8_t>(k >> 24), static_cast<uint8_t>(k >> 16), static_cast<uint8_t>(k >> 8),
                          static_cast<uint8_t>(k)};
    if (size < 4 || memmem(data, size, b, 4) == nullptr) {
      OSType type;
      memcpy(&type, b, 4);
      return type;
    }
  }
}

void ReadEvery(const uint8_t* data, size_t size) {
  // Types taken from the input's own four-byte groups, and one that is never there.
  for (size_t at = 0; at + 4 <= size && at < 64; at += 4) {
    OSType type;
    memcpy(&type, data + at, 4);
    Handle h = IxelNewHandle(0, FourCC("fuzz"));
    int32_t offset = 0;
    const int32_t n = GetScrap(h, type, &offset);
    if (n >= 0 && offset >= 0) {
      FUZZ_CHECK(IxelGetHandleSize(h) == n);
      FUZZ_CHECK(static_cast<int64_t>(offset) + n <= GetScrapInfo()->size);
    }
    IxelDisposeHandle(h);
  }
  FUZZ_CHECK(GetScrap(nullptr, AbsentType(data, size), nullptr) <= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RestoreScrapHandle(fuzzsupport::HandleOf(data, size));
  ReadEvery(data, size);
  if (size >= 4) {
    OSType type;
    memcpy(&type, data, 4);
    const int32_t before = GetScrapInfo()->size;
    IxelPurgeScrap(type);
    FUZZ_CHECK(GetScrapInfo()->size <= before);
  }
  Handle copy = GetScrapHandleCopy();
  const int32_t copySize = copy ? IxelGetHandleSize(copy) : 0;
  FUZZ_CHECK(copySize == GetScrapInfo()->size);
  RestoreScrapHandle(copy);

  // The same bytes as the scrap file, read while the scrap is on disk.
  ZeroScrap();
  static const std::string path = ScrapFilePath();
  if (!path.empty() && UnloadScrap() == 0) {
    fuzzsupport::WriteFile(path, data, size);
    ReadEvery(data, size);
    FUZZ_CHECK(GetScrapInfo()->state == 0);
    FUZZ_CHECK(LoadScrap() == 0);
    FUZZ_CHECK(GetScrapInfo()->size == static_cast<int32_t>(size));
  }
  ZeroScrap();
  return 0;
}
