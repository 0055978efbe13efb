/*
 * Keeps the program's path and the installed file selector in static state. The path comes from
 * SetApplicationPath or, failing that, is read from the running executable's link on the first
 * query and kept.
 */
#include "toolkit/x11/X11AppServices.h"

#include <unistd.h>

#include <cstring>

namespace {

char gAppPath[4096];
bool gAppPathSet = false;
PlatformFileSelectorProc gSelector = nullptr;

void CopyBounded(char* dst, int32_t size, const char* src) {
  if (dst == nullptr || size <= 0) return;
  size_t n = strlen(src);
  // Leaves room for the terminator: size 4 turns "abcdef" into "abc".
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  memcpy(dst, src, n);
  dst[n] = 0;
}

}  // namespace

void SetApplicationPath(const char* path) {
  CopyBounded(gAppPath, sizeof gAppPath, path != nullptr ? path : "");
  gAppPathSet = true;
}

void GetApplicationPath(char* buffer, int32_t size) {
  if (!gAppPathSet) {
    // readlink adds no terminator and returns -1 on failure, which ends up as an empty path.
    ssize_t n = readlink("/proc/self/exe", gAppPath, sizeof gAppPath - 1);
    gAppPath[n > 0 ? n : 0] = 0;
    gAppPathSet = true;
  }
  CopyBounded(buffer, size, gAppPath);
}

int32_t RunPlatformFileSelector(const char* prompt, char* outPath, FilePreviewProc preview,
                                int32_t option) {
  if (gSelector != nullptr) return gSelector(prompt, outPath, preview, option);
  return 0;
}

void SetPlatformFileSelector(PlatformFileSelectorProc proc) { gSelector = proc; }

void* GetDisplayWindowRecord() { return nullptr; }
