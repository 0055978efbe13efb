#include "jukebox/ArchiveWeb.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>

bool EstArchiveWeb(const char* path) {
  if (path == nullptr) return false;
  const size_t n = std::strlen(path);
  for (const char* fin : {"vorweb", "vorweb.bin"}) {
    const size_t k = std::strlen(fin);
    if (n >= k && strcasecmp(path + n - k, fin) == 0) return true;
  }
  return false;
}

// The web export's archive layout is not read yet.
// Least form: no embedded score is found in a web archive.
int32_t ExtraitPartitionArchiveWeb(const char*, FILE*) { return 0; }
