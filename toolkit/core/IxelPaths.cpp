/*
 * Builds path texts in place in buffers of the caller; the size tests count the closing zero.
 */
#include "toolkit/core/IxelPaths.h"

#include <cstring>

bool EnsureSlash(char* path, size_t size) {
  size_t n = strlen(path);
  if (n == 0 || path[n - 1] == '/') return true;
  if (n + 1 >= size) return false;
  path[n] = '/';
  path[n + 1] = 0;
  return true;
}

bool AppendPathPart(char* path, size_t size, const char* part) {
  size_t n = strlen(path);
  size_t slash = n > 0 && path[n - 1] != '/' ? 1 : 0;
  size_t length = strlen(part);
  // The length without the zero must stay below size: "abc" and "def" make 7 characters and fit a
  // buffer of 8.
  if (n + slash + length >= size) return false;
  if (slash) path[n++] = '/';
  memcpy(path + n, part, length + 1);
  return true;
}

bool JoinPath(char* out, size_t size, const char* folder, const char* name) {
  if (size == 0) return false;
  size_t n = strlen(folder);
  if (n >= size) {
    out[0] = 0;
    return false;
  }
  // memmove, so that folder may overlap out.
  memmove(out, folder, n + 1);
  if (AppendPathPart(out, size, name)) return true;
  out[0] = 0;
  return false;
}
