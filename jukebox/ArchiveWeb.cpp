/*
 * Recognises web archives by the end of their name and copies the score held in one to an open
 * stream, by way of a temporary handle.
 */
#include "jukebox/ArchiveWeb.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>

#include "jukebox/VorWebReader.h"
#include "toolkit/memory/IxelMemory.h"

bool IsVorWebFileName(const char* path) {
  if (path == nullptr) return false;
  const size_t n = std::strlen(path);
  for (const char* fin : {"vorweb", "vorweb.bin"}) {
    const size_t k = std::strlen(fin);
    if (n >= k && strcasecmp(path + n - k, fin) == 0) return true;
  }
  return false;
}

int32_t ExtraitPartitionArchiveWeb(const char* path, FILE* out) {
  if (out == nullptr) return 0;
  char nom[256];
  Handle h = ExtractFileFromVorWeb(path, "vor", nom, sizeof nom);
  if (h == nullptr) return 0;
  const int32_t n = IxelGetHandleSize(h);
  // An empty score or a short write gives 0; bytes already written stay in the file.
  const bool ok = n > 0 && std::fwrite(*h, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n);
  IxelDisposeHandle(h);
  return ok ? n : 0;
}
