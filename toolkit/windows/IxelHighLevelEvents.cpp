#include "toolkit/windows/IxelHighLevelEvents.h"

#include <cstring>
#include <deque>
#include <string>

namespace {
std::deque<std::string> gPaths;  // main thread only
}  // namespace

void PostOpenDocumentEvent(const char* path) {
  if (path && *path) gPaths.emplace_back(path);
}

bool TakeOpenDocumentPath(char* buffer, size_t size) {
  if (gPaths.empty() || !buffer || size == 0) return false;
  const std::string& path = gPaths.front();
  size_t n = path.size() < size - 1 ? path.size() : size - 1;
  std::memcpy(buffer, path.data(), n);
  buffer[n] = 0;
  gPaths.pop_front();
  return true;
}
