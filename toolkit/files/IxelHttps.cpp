#include "toolkit/files/IxelHttps.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelHttps.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

struct HttpState {
  HttpProgressHook progress = nullptr;
  HttpStatusTextHook text = HttpStatusText;
  HttpStatusHook status = HttpNoStatus;
  HttpSizeFormatter size = HttpFormatSize;
  int32_t lastStatus = 0;
  std::string lastError;
};
HttpState gHttp;

void ResetHttpState() { gHttp = HttpState{}; }
[[maybe_unused]] const bool kHttpStateReset = RegisterStateReset(StateLayer::kToolkit, ResetHttpState);

bool IsLoopbackHost(const std::string& url) {
  const size_t start = url.find("://");
  if (start == std::string::npos) return false;
  const std::string rest = url.substr(start + 3);
  for (const char* host : {"127.0.0.1", "localhost", "[::1]"}) {
    const size_t n = std::strlen(host);
    if (rest.compare(0, n, host) == 0 && (rest.size() == n || rest[n] == ':' || rest[n] == '/')) return true;
  }
  return false;
}

// The address with every space as "%20"; empty when it is too long.
std::string BuildAddress(const char* host, const char* path) {
  std::string h = host ? host : "";
  while (!h.empty() && h.back() == '/') h.pop_back();
  std::string p = path ? path : "";
  while (!p.empty() && p.front() == '/') p.erase(0, 1);
  const bool scheme = h.compare(0, 7, "http://") == 0 || h.compare(0, 8, "https://") == 0;
  std::string joined = (scheme ? "" : "https://") + h + "/" + p;
  std::string out;
  for (char c : joined) {
    if (c == ' ') out += "%20";
    else out += c;
  }
  return out;
}

bool PlainHttpAllowed(const std::string& url) {
  if (url.compare(0, 7, "http://") != 0) return false;
  char value[16];
  GetPrefString("Support", "LoopbackHttp", "0", value, sizeof value);
  return std::strcmp(value, "1") == 0 && IsLoopbackHost(url);
}

// Where the reply goes while it comes: a handle, or a file.
struct Sink {
  Handle reply = nullptr;
  FILE* file = nullptr;
  int64_t received = 0;
  int64_t maxBytes = 0;
  bool tooLarge = false;
  bool writeFailed = false;
};

bool WriteData(const char* data, size_t n, void* user) {
  Sink* s = static_cast<Sink*>(user);
  if (s->received + static_cast<int64_t>(n) > s->maxBytes) {
    s->tooLarge = true;
    return false;
  }
  if (s->file) {
    if (std::fwrite(data, 1, n, s->file) != n) {
      s->writeFailed = true;
      return false;
    }
  } else if (PtrAndHand(data, s->reply, static_cast<int32_t>(n)) != 0) {
    s->writeFailed = true;
    return false;
  }
  s->received += static_cast<int64_t>(n);
  char number[32], unit[8], joined[48];
  number[0] = unit[0] = 0;
  gHttp.size(number, unit, static_cast<float>(s->received));
  std::snprintf(joined, sizeof joined, "%s %s", number, unit);
  return gHttp.status(gHttp.text(1), joined) == 0;
}

bool ProgressData(int64_t bytes, void*) { return gHttp.progress != nullptr && (gHttp.progress(bytes) & 0xFF) != 0; }

struct Request {
  const char* host;
  const char* path;
  bool post;
  const void* body;
  size_t bodySize;
  uint8_t progress;
  int16_t timeoutSeconds;
  const char* cookie;
  Handle cookieSink;
};

// Runs the transfer into the sink: true when the reply is complete and of a 2xx status, or
// when a hook stopped it (*stopped set).
bool Perform(const Request& r, Sink* sink, bool* stopped) {
  *stopped = false;
  gHttp.lastStatus = 0;
  gHttp.lastError.clear();
  const std::string url = BuildAddress(r.host, r.path);
  const bool plain = PlainHttpAllowed(url);
  if (url.size() > 1999 || (url.compare(0, 8, "https://") != 0 && !plain)) {
    gHttp.lastError = url.size() > 1999 ? "address too long" : "only https addresses are allowed";
    return false;
  }
  char ca[1024];
  GetPrefString("Support", "CAFile", "", ca, sizeof ca);
  PlatformHttpTransfer t;
  t.url = url.c_str();
  t.post = r.post;
  t.body = r.body;
  t.bodySize = r.bodySize;
  t.contentType = r.post ? "application/x-www-form-urlencoded" : nullptr;
  t.cookie = r.cookie;
  t.collectCookies = r.cookieSink != nullptr;
  t.caFile = ca;
  t.plainHttp = plain;
  t.timeoutSeconds = r.timeoutSeconds;
  t.write = WriteData;
  t.progress = r.progress && gHttp.progress ? ProgressData : nullptr;
  t.user = sink;
  PlatformHttpOutcome o;
  PlatformHttpPerform(t, &o);
  gHttp.lastStatus = o.status;
  if (o.cookies) {
    if (r.cookieSink) HandAndHand(o.cookies, r.cookieSink);
    DisposeHandle(o.cookies);
  }
  *stopped = o.stopped && !sink->tooLarge && !sink->writeFailed;
  if (*stopped) {
    gHttp.lastError = "stopped";
    return true;
  }
  if (sink->tooLarge) gHttp.lastError = "reply too large";
  else if (sink->writeFailed) gHttp.lastError = "reply not stored";
  else if (!o.ok) gHttp.lastError = o.error[0] ? o.error : "transfer failed";
  else if (o.status < 200 || o.status > 299) gHttp.lastError = "HTTP status " + std::to_string(o.status);
  else if (o.contentLength >= 0 && o.contentLength != sink->received) gHttp.lastError = "reply cut short";
  return gHttp.lastError.empty();
}

Handle RequestToHandle(const Request& r, uint8_t terminate, int64_t maxBytes) {
  gHttp.status(gHttp.text(3), "");
  Sink sink;
  sink.reply = IxelNewHandle(0, FourCC("http"));
  sink.maxBytes = maxBytes > 0 ? maxBytes : kHttpReplyMax;
  if (sink.maxBytes > 0x7FFFFFF0) sink.maxBytes = 0x7FFFFFF0;
  if (sink.reply == nullptr) return nullptr;
  bool stopped = false;
  const bool ok = Perform(r, &sink, &stopped);
  if (!ok || GetHandleSize(sink.reply) == 0) {
    DisposeHandle(sink.reply);
    return nullptr;
  }
  if (terminate) {
    const char zero = 0;
    PtrAndHand(&zero, sink.reply, 1);
  }
  return sink.reply;
}

}  // namespace

void HttpSetHooks(HttpProgressHook progress, HttpStatusTextHook text, HttpStatusHook status,
                  HttpSizeFormatter size) {
  if (progress == kHttpDefaultProgress) gHttp.progress = nullptr;
  else if (progress != kHttpKeepProgress) gHttp.progress = progress;
  if (text == kHttpDefaultText || text == nullptr) gHttp.text = HttpStatusText;
  else if (text != kHttpKeepText) gHttp.text = text;
  if (status == kHttpDefaultStatus || status == nullptr) gHttp.status = HttpNoStatus;
  else if (status != kHttpKeepStatus) gHttp.status = status;
  if (size == kHttpDefaultSize || size == nullptr) gHttp.size = HttpFormatSize;
  else if (size != kHttpKeepSize) gHttp.size = size;
}

void HttpGetHooks(HttpProgressHook* progress, HttpStatusTextHook* text, HttpStatusHook* status,
                  HttpSizeFormatter* size) {
  if (progress) *progress = gHttp.progress;
  if (text) *text = gHttp.text;
  if (status) *status = gHttp.status;
  if (size) *size = gHttp.size;
}

const char* HttpStatusText(int16_t kind) {
  switch (kind) {
    case 1: return "Received %s";
    case 2: return "Preparing";
    case 3: return "Connecting";
    case 4: return "Sending";
    default: return "Unknown status";
  }
}

uint8_t HttpNoStatus(const char*, ...) { return 0; }

void HttpFormatSize(char* number, char* unit, float bytes) {
  static const char* const kUnits[] = {"B", "kB", "mB", "gB", "tB"};
  if (bytes <= 0) {
    std::snprintf(number, 32, "%s", "---");
    unit[0] = 0;
    return;
  }
  double x = bytes;
  int u = 0;
  while (u < 4 && x >= 1024.0) {
    x /= 1024.0;
    u++;
  }
  std::snprintf(number, 32, "%.2f", x);
  std::snprintf(unit, 8, "%s", kUnits[u]);
}

Handle HttpGet(const char* host, const char* path, uint8_t progress, int16_t timeoutSeconds, uint8_t terminate,
               const char* cookie, Handle cookieSink, int64_t maxBytes) {
  const Request r{host, path, false, nullptr, 0, progress, timeoutSeconds, cookie, cookieSink};
  return RequestToHandle(r, terminate, maxBytes);
}

Handle HttpPost(const char* host, const char* path, Handle body, uint8_t progress, int16_t timeoutSeconds,
                uint8_t terminate, const char* cookie, Handle cookieSink, int64_t maxBytes) {
  gHttp.status(gHttp.text(2), "");
  size_t size = 0;
  if (body) {
    size = static_cast<size_t>(GetHandleSize(body));
    const char zero = 0;
    PtrAndHand(&zero, body, 1);
    HLock(body);
  }
  const Request r{host, path, true, body ? *body : nullptr, size, progress, timeoutSeconds, cookie, cookieSink};
  Handle reply = RequestToHandle(r, terminate, maxBytes);
  if (body) HUnlock(body);
  return reply;
}

int16_t HttpGetToFile(const char* host, const char* path, uint8_t progress, const char* filePath,
                      const char* cookie, Handle cookieSink, int64_t maxBytes) {
  if (filePath == nullptr || filePath[0] == 0) return -43;
  std::string temp;
  FILE* f = nullptr;
  for (int i = 0; i < 100 && f == nullptr; i++) {
    temp = std::string(filePath) + ".part" + std::to_string(CurrentProcessId()) + "-" + std::to_string(i);
    f = CreateFileExclusive(temp.c_str());
    if (f == nullptr && !EntryExists(temp.c_str())) break;
  }
  if (f == nullptr) return -43;
  gHttp.status(gHttp.text(3), "");
  Sink sink;
  sink.file = f;
  sink.maxBytes = maxBytes > 0 ? maxBytes : kHttpFileMax;
  const Request r{host, path, false, nullptr, 0, progress, 0, cookie, cookieSink};
  bool stopped = false;
  bool ok = Perform(r, &sink, &stopped) && !stopped && sink.received > 0;
  if (std::fclose(f) != 0) ok = false;
  if (ok && RenameFileByPath(temp.c_str(), filePath) != 0) ok = false;
  if (!ok) {
    DeleteFileByPath(temp.c_str());
    if (gHttp.lastError.empty()) gHttp.lastError = "nothing received";
    return -3;
  }
  return 0;
}

int32_t HttpLastStatus() { return gHttp.lastStatus; }
const char* HttpLastError() { return gHttp.lastError.c_str(); }

int32_t PostHttps(const char* url, const void* body, size_t size, const char* contentType, const char* caFile,
                  int32_t timeLimitMs, Handle* reply) {
  return PlatformHttpsPost(url, body, size, contentType, caFile, timeLimitMs, reply);
}
