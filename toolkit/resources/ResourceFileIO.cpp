// The file calls of the Resource Manager, over the toolkit's file module.
#include "toolkit/resources/ResourceFileIO.h"

#include <cerrno>
#include <cstring>

#include "toolkit/core/IxelPaths.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/platform/IxelPlatformSafeFiles.h"

namespace {

// Copies text together with its terminator, or writes nothing at all. A text of size - 1
// characters is the longest that fits.
bool CopyText(char* out, size_t size, const char* text) {
  size_t n = strlen(text);
  if (n >= size) return false;
  memcpy(out, text, n + 1);
  return true;
}

}  // namespace

bool ResIOJoinPath(char* out, size_t size, const char* folder, const char* name) {
  if (size == 0) return false;
  // An absolute name leaves folder unused, so callers may pass a bare name or a full path.
  if (name[0] == '/') return CopyText(out, size, name);
  return JoinPath(out, size, folder, name);
}

FILE* ResIOOpenInSearchPath(const char* name, const char* mode, char* folderOut,
                            char* fileOut, size_t size) {
  if (size == 0) return nullptr;
  // Both outputs are emptied before the search, so a failed open never leaves an earlier path in
  // them.
  folderOut[0] = 0;
  fileOut[0] = 0;
  char folder[kIxelPathBufferSize * 2] = "";
  char file[kIxelPathBufferSize] = "";
  FILE* f = OpenFileInSearchPath(name, mode, -1, folder, file);
  if (!f) return nullptr;

  // A name with a folder part: the folder joins the folder path, so that
  // folder path + file name reaches the file again.
  if (const char* slash = strrchr(file, '/')) {
    // n includes the slash: "sub/a.rsr" gives 4, so folder "/x/" becomes "/x/sub/" and file
    // becomes "a.rsr".
    size_t n = static_cast<size_t>(slash - file) + 1;
    // An absolute file name replaces the folder from its first byte instead of being appended to
    // it.
    size_t at = file[0] == '/' ? 0 : strlen(folder);
    if (at + n >= sizeof(folder)) {
      fclose(f);
      return nullptr;
    }
    memcpy(folder + at, file, n);
    folder[at + n] = 0;
    // Source and target lie in the same buffer and may overlap, hence memmove.
    memmove(file, slash + 1, strlen(slash + 1) + 1);
  }
  if (!CopyText(folderOut, size, folder) || !CopyText(fileOut, size, file)) {
    // The folder may already have been copied when the file name fails, so both are emptied again.
    folderOut[0] = 0;
    fileOut[0] = 0;
    fclose(f);
    return nullptr;
  }
  return f;
}

FILE* ResIOOpenPath(const char* path, const char* mode) { return OpenFileByPath(path, mode); }

FILE* ResIOCreatePath(const char* path) { return OpenFileByPath(path, "wb"); }

int64_t ResIOStreamSize(FILE* f) {
  if (!f) return -1;
  long here = ftell(f);
  if (here < 0) return -1;
  if (fseek(f, 0, SEEK_END) != 0) return -1;
  long end = ftell(f);
  fseek(f, here, SEEK_SET);
  return end < 0 ? -1 : static_cast<int64_t>(end);
}

bool ResIOSyncClose(FILE* f) {
  // The sync needs a live stream, so it comes before fclose. The close runs even after a failed
  // sync, so f is gone whatever the result.
  bool ok = PlatformSyncStream(f) == 0;
  if (fclose(f) != 0) ok = false;
  return ok;
}

bool ResIORename(const char* from, const char* to) { return RenameFileByPath(from, to) == 0; }

bool ResIODelete(const char* path) { return DeleteFileByPath(path) == 0; }

bool ResIOExists(const char* path) { return FileExists(path); }

bool ResIOIsFolder(const char* path) { return IsFolder(path); }

bool ResIOMakeFolder(const char* path) {
  return PlatformMakeFolder(path) == 0;
}
