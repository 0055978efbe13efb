// HTTP(S) transfers of the platform's network library: the one place that calls it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// One transfer. The body is sent as a POST when post is set. write receives the reply's bytes
// and returns false to stop; progress receives the larger of the bytes sent and received and
// returns true to stop. Only https is allowed, with peer and host checks, unless plainHttp
// is set (then http too). Redirects are not followed.
struct PlatformHttpTransfer {
  const char* url = nullptr;
  bool post = false;
  const void* body = nullptr;
  size_t bodySize = 0;
  const char* contentType = nullptr;  // null: none added
  const char* cookie = nullptr;       // the Cookie header's value, or null
  bool collectCookies = false;
  const char* caFile = nullptr;       // null or empty: the system's bundle
  bool plainHttp = false;
  int32_t timeoutSeconds = 0;         // whole transfer; 0: none
  int32_t connectSeconds = 20;
  int32_t lowSpeedSeconds = 60;       // below 1 byte/s for this long ends the transfer
  bool (*write)(const char* data, size_t size, void* user) = nullptr;
  bool (*progress)(int64_t bytes, void* user) = nullptr;
  void* user = nullptr;
};

// What came back. status is 0 when no HTTP answer came.
struct PlatformHttpOutcome {
  int32_t status = 0;
  bool ok = false;             // the transfer ended normally (all announced bytes came)
  bool stopped = false;        // write or progress asked to stop
  int64_t contentLength = -1;  // announced, -1 unknown
  Handle cookies = nullptr;    // "name=value;" per cookie and a zero byte, when asked (caller frees)
  char error[256] = {};
};

void PlatformHttpPerform(const PlatformHttpTransfer& transfer, PlatformHttpOutcome* outcome);

// Posts size bytes of body to url (https only, certificates checked, no redirects) with the
// content type; caFile names an extra certificate bundle to trust instead of the system's
// (null or empty: the system's). The reply's body goes into *reply as a new handle (tag
// 'rweb', at most 1 MB) when the server answered. Returns the HTTP status,
// or -1 when no answer came (refused URL, no connection, bad certificate, time out).
int32_t PlatformHttpsPost(const char* url, const void* body, size_t size, const char* contentType,
                          const char* caFile, int32_t timeLimitMs, Handle* reply);
