// The process's memory as /proc/self reports it, for the benchmarks that give a peak.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace benchmemory {

// A field of /proc/self/status in MB ("VmHWM", "VmRSS"); -1 when unread.
inline double MemoireMo(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  double mo = -1;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') mo = std::atof(line + n + 1) / 1024.0;
  std::fclose(f);
  return mo;
}

// The peak resident size starts again from the current one; false where the kernel refuses.
inline bool RemetPic() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (f == nullptr) return false;
  const bool ecrit = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ecrit;
}

}  // namespace benchmemory
