/*
 * Swaps one separator character for the other in place, so the length stays the same; null or
 * equal separators leave the path as it is.
 */
#include "script/objects/ScriptPaths.h"

#include "toolkit/files/IxelFiles.h"

namespace {

char* ReplaceAll(char* path, char from, char to) {
  if (path == nullptr || from == to) return path;
  for (char* p = path; *p; ++p) {
    if (*p == from) *p = to;
  }
  return path;
}

}  // namespace

char* ScriptPathToNative(char* path) { return ReplaceAll(path, '/', GetPathSeparator()); }
char* NativePathToScript(char* path) { return ReplaceAll(path, GetPathSeparator(), '/'); }
