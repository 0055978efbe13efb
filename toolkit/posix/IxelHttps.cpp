#include "toolkit/platform/IxelHttps.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <string>

#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr size_t kReponseMax = 1 << 20;

size_t Recoit(char* data, size_t size, size_t count, void* user) {
  std::string* out = static_cast<std::string*>(user);
  const size_t n = size * count;
  if (out->size() + n > kReponseMax) return 0;  // ends the transfer
  out->append(data, n);
  return n;
}

}  // namespace

int32_t PlatformHttpsPost(const char* url, const void* body, size_t size, const char* contentType,
                          const char* caFile, int32_t timeLimitMs, Handle* reply) {
  if (reply) *reply = nullptr;
  if (url == nullptr || std::strncmp(url, "https://", 8) != 0) return -1;
  // Stays across resets: the library is set up once per process.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return -1;
  std::string recu;
  curl_slist* entetes = nullptr;
  std::string type = std::string("Content-Type: ") + (contentType ? contentType : "application/octet-stream");
  entetes = curl_slist_append(entetes, type.c_str());
  entetes = curl_slist_append(entetes, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (caFile && caFile[0]) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeLimitMs > 0 ? timeLimitMs : 30000));
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body ? body : "");
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? size : 0));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, entetes);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Recoit);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &recu);
  const CURLcode r = curl_easy_perform(curl);
  long status = -1;
  if (r == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(entetes);
  curl_easy_cleanup(curl);
  if (r != CURLE_OK) return -1;
  if (reply) {
    *reply = IxelNewHandle(static_cast<int32_t>(recu.size()), FourCC("rweb"));
    if (*reply && !recu.empty()) std::memcpy(**reply, recu.data(), recu.size());
  }
  return static_cast<int32_t>(status);
}
