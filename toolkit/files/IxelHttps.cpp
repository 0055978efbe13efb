#include "toolkit/files/IxelHttps.h"

#include "toolkit/platform/IxelHttps.h"

int32_t PostHttps(const char* url, const void* body, size_t size, const char* contentType, const char* caFile,
                  int32_t timeLimitMs, Handle* reply) {
  return PlatformHttpsPost(url, body, size, contentType, caFile, timeLimitMs, reply);
}
