// One HTTPS request of the platform's network library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Posts size bytes of body to url (https only, certificates checked, no redirects) with the
// content type; caFile names an extra certificate bundle to trust instead of the system's
// (null or empty: the system's). The reply's body goes into *reply as a new handle (tag
// 'rweb', at most 1 MB) when the server answered. Returns the HTTP status,
// or -1 when no answer came (refused URL, no connection, bad certificate, time out).
int32_t PlatformHttpsPost(const char* url, const void* body, size_t size, const char* contentType,
                          const char* caFile, int32_t timeLimitMs, Handle* reply);
