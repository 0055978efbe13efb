// HTTPS posts to outside services.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Posts size bytes of body to url: https only, certificates checked (caFile, when not null
// or empty, is the bundle trusted instead of the system's), no redirects, within timeLimitMs
// (0: 30 s). *reply gets the answer's body as a new handle (at most 1 MB) when the server
// answered. The HTTP status, or -1 when no answer came.
int32_t PostHttps(const char* url, const void* body, size_t size, const char* contentType, const char* caFile,
                  int32_t timeLimitMs, Handle* reply);
