/*
 * Wraps the platform's file calls, turning their zero-for-success results into Boolean, and builds
 * whole-file replacement on them. BeginSafeReplace opens a temporary file, the caller writes to
 * r->file, and FinishSafeReplace must follow to close it and either rename or delete it.
 */
#include "toolkit/files/IxelSafeFiles.h"

#include <cstdio>
#include <cstring>

#include "toolkit/files/IxelFiles.h"
#include "toolkit/platform/IxelPlatformSafeFiles.h"

Boolean MakePrivateFolder(const char* path) { return PlatformMakePrivateFolder(path) == 0; }

FILE* CreateFileExclusive(const char* path, bool shared) { return PlatformCreateExclusive(path, shared); }

FILE* OpenFileNoFollow(const char* path, const char* mode) { return PlatformOpenNoFollow(path, mode); }

Boolean IsSymbolicLinkEntry(const char* path) { return PlatformIsSymbolicLink(path); }

Boolean SyncFileStream(FILE* f) { return PlatformSyncStream(f) == 0; }

Boolean SyncFolderEntries(const char* path) { return PlatformSyncFolder(path) == 0; }

Boolean TruncateFileStream(FILE* f, int64_t length) { return PlatformTruncateStream(f, length) == 0; }

uint32_t GetUserNumber() { return PlatformUserNumber(); }
bool ProcessRunName(int pid, char* out, size_t size) { return PlatformProcessRunName(pid, out, size); }
int CurrentProcessId() { return PlatformProcessId(); }

FILE* OpenProtectedFile(const char* path, bool* refused) { return PlatformOpenProtected(path, refused); }

Boolean BeginSafeReplace(SafeReplace* r, const char* path, bool shared) {
  if (r == nullptr) return false;
  r->file = nullptr;
  r->temporaryPath[0] = r->path[0] = 0;
  if (path == nullptr || path[0] == 0 || std::strlen(path) >= sizeof r->path) return false;
  std::snprintf(r->path, sizeof r->path, "%s", path);
  // Exclusive creation fails on a name already taken, so up to 100 names are tried, ".tmp0" to
  // ".tmp99". The longest path, 1023 characters, still fits with its suffix in temporaryPath.
  for (int k = 0; k < 100 && r->file == nullptr; ++k) {
    std::snprintf(r->temporaryPath, sizeof r->temporaryPath, "%s.tmp%d", path, k);
    r->file = CreateFileExclusive(r->temporaryPath, shared);
  }
  if (r->file == nullptr) r->temporaryPath[0] = 0;
  return r->file != nullptr;
}

Boolean FinishSafeReplace(SafeReplace* r, Boolean writesOk) {
  if (r == nullptr || r->file == nullptr) return false;
  bool ok = writesOk && std::ferror(r->file) == 0;
  // The call stands before "&& ok" in these steps so that it runs even after a failure; otherwise
  // the stream could stay open. Flushing comes before syncing, which covers only bytes that have
  // left the stream's buffer.
  ok = std::fflush(r->file) == 0 && ok;
  ok = SyncFileStream(r->file) && ok;
  ok = std::fclose(r->file) == 0 && ok;
  r->file = nullptr;
  // Renaming comes last, so the old file keeps its name and content until the new bytes are on
  // disk.
  if (ok && RenameFileByPath(r->temporaryPath, r->path) != 0) ok = false;
  if (!ok) DeleteFileByPath(r->temporaryPath);
  return ok;
}
