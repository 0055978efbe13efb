// The HTTP(S) client: blocking GET and POST whose reply lands in a handle, four replaceable
// hooks that follow the transfer, and the HTTPS posts of outside services.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Hooks: progress (bytes moved; non-zero stops), status-text lookup (kind: 1 received,
// 2 preparing, 3 connecting, 4 sending), status (printf-like; non-zero stops), size formatter.
using HttpProgressHook = uint8_t (*)(int64_t bytes);
using HttpStatusTextHook = const char* (*)(int16_t kind);
using HttpStatusHook = uint8_t (*)(const char* format, ...);
using HttpSizeFormatter = void (*)(char* number, char* unit, float bytes);

// For each hook, 1 keeps the current one, 2 restores the default (no progress hook), any
// other value installs it.
inline HttpProgressHook const kHttpKeepProgress = reinterpret_cast<HttpProgressHook>(1);
inline HttpProgressHook const kHttpDefaultProgress = reinterpret_cast<HttpProgressHook>(2);
inline HttpStatusTextHook const kHttpKeepText = reinterpret_cast<HttpStatusTextHook>(1);
inline HttpStatusTextHook const kHttpDefaultText = reinterpret_cast<HttpStatusTextHook>(2);
inline HttpStatusHook const kHttpKeepStatus = reinterpret_cast<HttpStatusHook>(1);
inline HttpStatusHook const kHttpDefaultStatus = reinterpret_cast<HttpStatusHook>(2);
inline HttpSizeFormatter const kHttpKeepSize = reinterpret_cast<HttpSizeFormatter>(1);
inline HttpSizeFormatter const kHttpDefaultSize = reinterpret_cast<HttpSizeFormatter>(2);
void HttpSetHooks(HttpProgressHook progress, HttpStatusTextHook text, HttpStatusHook status,
                  HttpSizeFormatter size);
// The current hooks (the progress hook may be null).
void HttpGetHooks(HttpProgressHook* progress, HttpStatusTextHook* text, HttpStatusHook* status,
                  HttpSizeFormatter* size);

// The defaults.
const char* HttpStatusText(int16_t kind);
uint8_t HttpNoStatus(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "---" and "" for 0 or less, else "%.2f" and B, kB, mB, gB, tB (number 32, unit 8 bytes).
void HttpFormatSize(char* number, char* unit, float bytes);

// The address: host and path joined by "/"; a host without "http://" or "https://" takes
// "https://". Spaces become "%20". Plain http is refused unless the "Support" setting
// "LoopbackHttp" is 1 and the host is a loopback address. "CAFile" of "Support" names the
// certificate bundle trusted instead of the system's.
//
// A reply is the body of a complete 2xx answer no larger than the bound (kHttpReplyMax
// unless given); anything else (no answer, an error status, a libcurl error, a short body,
// an oversized one) gives null, except a transfer stopped through a hook, which keeps the
// bytes so far. The terminate flag appends one zero byte. cookieSink (may be null) gets the
// server's cookies appended as "name=value;" texts and a zero byte.
constexpr int64_t kHttpReplyMax = 64 << 20;
Handle HttpGet(const char* host, const char* path, uint8_t progress, int16_t timeoutSeconds, uint8_t terminate,
               const char* cookie, Handle cookieSink, int64_t maxBytes = kHttpReplyMax);
// Sends the body's bytes; the body handle grows by one zero byte (not sent) and keeps it.
Handle HttpPost(const char* host, const char* path, Handle body, uint8_t progress, int16_t timeoutSeconds,
                uint8_t terminate, const char* cookie, Handle cookieSink, int64_t maxBytes = kHttpReplyMax);
// Writes a complete 2xx reply to the file: through a new temp file (0600) beside it, renamed
// over the path only on success, deleted otherwise. 0 written; -3 nothing (or a failure)
// received; -43 the file cannot be made.
constexpr int64_t kHttpFileMax = int64_t{1} << 31;
int16_t HttpGetToFile(const char* host, const char* path, uint8_t progress, const char* filePath,
                      const char* cookie, Handle cookieSink, int64_t maxBytes = kHttpFileMax);

// The last request's outcome: its HTTP status (0 none) and the reason it failed ("" when it
// succeeded).
int32_t HttpLastStatus();
const char* HttpLastError();

// Posts size bytes of body to url: https only, certificates checked (caFile, when not null
// or empty, is the bundle trusted instead of the system's), no redirects, within timeLimitMs
// (0: 30 s). *reply gets the answer's body as a new handle (at most 1 MB) when the server
// answered. The HTTP status, or -1 when no answer came.
int32_t PostHttps(const char* url, const void* body, size_t size, const char* contentType, const char* caFile,
                  int32_t timeLimitMs, Handle* reply);
