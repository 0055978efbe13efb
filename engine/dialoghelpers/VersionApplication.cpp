#include "engine/dialoghelpers/VersionApplication.h"

#include <cstdio>

bool GetVersionApplication(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return false;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", "1.0.0");
  return true;
}
