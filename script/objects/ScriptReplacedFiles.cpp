/*
 * Writes a script's file under a suffixed name beside its target; the caller hands that same name
 * back on closing, where it is renamed or deleted.
 */
#include "script/objects/ScriptReplacedFiles.h"

#include "script/objects/ScriptFiles.h"

#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"

FILE* OpenReplacingFile(const char* path, char* temporary, size_t size) {
  // The user's permission rule holds for every file a script writes.
  if (!CheckScriptFileAccess(path)) return nullptr;
  const int n = std::snprintf(temporary, size, "%s.tmp-write", path);
  if (n < 0 || static_cast<size_t>(n) >= size) return nullptr;
  DeleteFileByPath(temporary);
  return CreateFileExclusive(temporary, true);
}

bool CloseReplacingFile(FILE* file, const char* temporary, const char* path, bool written) {
  bool ok = std::fflush(file) == 0 && written;
  // The close stands first in the condition so that it runs even after a failed flush.
  ok = std::fclose(file) == 0 && ok;
  if (ok) ok = RenameFileByPath(temporary, path) == 0;
  if (!ok) DeleteFileByPath(temporary);
  return ok;
}
