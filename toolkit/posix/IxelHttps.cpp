/*
 * Carries out HTTP transfers through libcurl's easy interface, one handle per call, and blocks
 * until the transfer ends. PlatformHttpPerform sets the options, runs the transfer and copies the
 * result out before the handle is cleaned up. While it runs, libcurl calls the two relays, which
 * pass data and progress on to the caller's functions and note in a shared Relay when one of them
 * asks to stop. PlatformHttpsPost builds on this to send one body and gather the reply in memory.
 */
#include "toolkit/platform/IxelHttps.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "toolkit/memory/IxelMemory.h"

namespace {

void StartLibrary() {
  // Stays across resets: the library is set up once per process.
  static std::once_flag once;
  // Threads that start their first transfer together wait here until one of them has finished the
  // set-up.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

// Lives on PlatformHttpPerform's stack for the length of the transfer; stopped tells a caller's
// refusal from a network failure, since both end as a libcurl error.
struct Relay {
  const PlatformHttpTransfer* transfer;
  bool stopped = false;
};

size_t WriteRelay(char* data, size_t size, size_t count, void* user) {
  Relay* r = static_cast<Relay*>(user);
  const size_t n = size * count;
  if (r->transfer->write == nullptr) return n;
  if (!r->transfer->write(data, n, r->transfer->user)) {
    r->stopped = true;
    // A count other than the one offered makes libcurl abort the transfer with a write error.
    return 0;
  }
  return n;
}

int ProgressRelay(void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t sent) {
  Relay* r = static_cast<Relay*>(user);
  if (r->transfer->progress == nullptr) return 0;
  // One figure serves both directions: a POST with 5000 bytes sent and 0 received reports 5000. A
  // non-zero return from here aborts the transfer.
  if (r->transfer->progress(static_cast<int64_t>(now > sent ? now : sent), r->transfer->user)) {
    r->stopped = true;
    return 1;
  }
  return 0;
}

// The cookie engine's list as "name=value;" texts (fields 6 and 7 of each line).
Handle CollectCookies(CURL* curl) {
  std::string text;
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
    for (curl_slist* l = list; l; l = l->next) {
      std::string line = l->data ? l->data : "";
      std::string fields[7];
      size_t start = 0;
      for (int f = 0; f < 7; f++) {
        const size_t tab = line.find('\t', start);
        fields[f] = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        // A line with fewer than seven fields leaves the later ones empty; without a name in
        // fields[5] it is skipped below. A full line ending in id, tab, 42 adds "id=42;".
        if (tab == std::string::npos) break;
        start = tab + 1;
      }
      if (!fields[5].empty()) text += fields[5] + "=" + fields[6] + ";";
    }
    curl_slist_free_all(list);
  }
  // The extra byte is for the terminator, so a transfer without cookies gives an empty text, not a
  // null handle, unless the allocation fails.
  Handle h = IxelNewHandle(static_cast<int32_t>(text.size() + 1), FourCC("cooo"));
  if (h) std::memcpy(*h, text.c_str(), text.size() + 1);
  return h;
}

void SetOptions(CURL* curl, const PlatformHttpTransfer& t, Relay* relay, curl_slist** headers) {
  curl_easy_setopt(curl, CURLOPT_URL, t.url);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, t.plainHttp ? "https,http" : "https");
  // A redirect is not followed: its 3xx status goes back to the caller as the result.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 asks that the certificate match the host name; the option above checks its chain.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (t.caFile && t.caFile[0]) curl_easy_setopt(curl, CURLOPT_CAINFO, t.caFile);
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(t.connectSeconds > 0 ? t.connectSeconds : 20));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // With the limit of 1 byte per second, a transfer that stalls this long is aborted, while a slow
  // one that still moves may go on.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(t.lowSpeedSeconds > 0 ? t.lowSpeedSeconds : 60));
  if (t.timeoutSeconds > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(t.timeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteRelay);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, relay);
  // libcurl calls the progress function only when NOPROGRESS is off.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ProgressRelay);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, relay);
  // Setting this option turns on the cookie engine, whose list CollectCookies reads afterwards.
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
  if (t.cookie && t.cookie[0]) curl_easy_setopt(curl, CURLOPT_COOKIE, t.cookie);
  if (t.contentType) {
    const std::string type = std::string("Content-Type: ") + t.contentType;
    *headers = curl_slist_append(*headers, type.c_str());
  }
  *headers = curl_slist_append(*headers, "Expect:");
  // "Expect:" without a value removes libcurl's own header, so a large POST does not wait for a
  // 100 Continue. The list is not copied: it must live until the transfer is over.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, *headers);
  if (t.post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, t.body ? t.body : "");
    // The explicit size lets the body contain zero bytes. libcurl keeps only the pointer, so the
    // caller's body must stay valid during the transfer.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body ? t.bodySize : 0));
  }
}

}  // namespace

void PlatformHttpPerform(const PlatformHttpTransfer& t, PlatformHttpOutcome* out) {
  *out = PlatformHttpOutcome{};
  if (t.url == nullptr) return;
  StartLibrary();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    std::snprintf(out->error, sizeof out->error, "%s", "no transfer handle");
    return;
  }
  Relay relay{&t};
  curl_slist* headers = nullptr;
  SetOptions(curl, t, &relay, &headers);
  const CURLcode r = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t length = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  out->status = static_cast<int32_t>(status);
  out->contentLength = static_cast<int64_t>(length);
  // This tells only that the transfer completed: a 404 reply also has ok set, with 404 in status.
  out->ok = r == CURLE_OK;
  out->stopped = relay.stopped;
  if (r != CURLE_OK) std::snprintf(out->error, sizeof out->error, "%s", curl_easy_strerror(r));
  // Must come before the cleanup, which destroys the cookie list along with the handle.
  if (t.collectCookies) out->cookies = CollectCookies(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}

namespace {

constexpr size_t kReponseMax = 1 << 20;

bool Append(const char* data, size_t size, void* user) {
  std::string* s = static_cast<std::string*>(user);
  // A chunk that would pass 1048576 bytes is refused whole, which ends the transfer, so an
  // oversized reply is an error and not a cut text.
  if (s->size() + size > kReponseMax) return false;
  s->append(data, size);
  return true;
}

}  // namespace

int32_t PlatformHttpsPost(const char* url, const void* body, size_t size, const char* contentType,
                          const char* caFile, int32_t timeLimitMs, Handle* reply) {
  if (reply) *reply = nullptr;
  if (url == nullptr || std::strncmp(url, "https://", 8) != 0) return -1;
  std::string recu;
  PlatformHttpTransfer t;
  t.url = url;
  t.post = true;
  t.body = body;
  t.bodySize = size;
  t.contentType = contentType ? contentType : "application/octet-stream";
  t.caFile = caFile;
  // Rounded up to whole seconds: 1500 ms gives 2, and 0 or less takes the default of 30.
  t.timeoutSeconds = ((timeLimitMs > 0 ? timeLimitMs : 30000) + 999) / 1000;
  t.write = Append;
  t.user = &recu;
  PlatformHttpOutcome o;
  PlatformHttpPerform(t, &o);
  // Any completed exchange returns its HTTP status, even an error one; -1 means that no complete
  // reply came.
  if (!o.ok) return -1;
  if (reply) {
    *reply = IxelNewHandle(static_cast<int32_t>(recu.size()), FourCC("rweb"));
    // The reply is raw bytes with no terminator: its length is the handle's size.
    if (*reply && !recu.empty()) std::memcpy(**reply, recu.data(), recu.size());
  }
  return o.status;
}
