#include "online/web/RequeteWeb.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/Progression.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "toolkit/files/IxelHttps.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

constexpr int32_t kOwnerRequete = 4040;
constexpr int32_t kTailleReponse = 256;

void Copie(char* out, int32_t size, const std::string& text) {
  if (out == nullptr || size <= 0) return;
  std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
}

void Avertit1004(bool silent, int16_t entry, const char* detail) {
  if (silent) return;
  std::string text = GetChaineListe1004(entry);
  if (detail && detail[0]) text += std::string(text.empty() ? "" : "\n") + detail;
  Avertissement(nullptr, 1, text.c_str());
}

}  // namespace

void GetServeurWeb(char* out, int32_t size) {
  char value[512];
  GetPrefString("Support", "Server", "", value, sizeof value);
  std::string s = value;
  if (s.compare(0, 8, "https://") != 0 || s.size() < 9) s.clear();
  else if (s.back() != '/') s += '/';
  Copie(out, size, s);
}

void GetCertificatsWeb(char* out, int32_t size) {
  char value[1024];
  GetPrefString("Support", "CAFile", "", value, sizeof value);
  Copie(out, size, value);
}

int16_t PosteRequeteWeb(const char* server, const char* path, Handle content, bool immediate, int16_t progressMode,
                        char* reply) {
  if (reply) reply[0] = 0;
  const bool silent = progressMode == kRequeteSilencieuse;
  const bool progression = progressMode >= 0;
  if (progression) {
    DebutProgression(0, 100, kOwnerRequete);
    SetTexteProgression(GetChaineListe1004(9), kOwnerRequete);
    if (immediate) AfficheProgression();
  }
  std::string url = std::string(server ? server : "") + (path ? path : "");
  char ca[1024];
  GetCertificatsWeb(ca, sizeof ca);
  const void* body = nullptr;
  size_t size = 0;
  if (content && *content) {
    HLock(content);
    body = *content;
    size = static_cast<size_t>(GetHandleSize(content));
  }
  Ptr answer = nullptr;
  const int32_t status = PostHttps(url.c_str(), body, size, "message/rfc822", ca, 0, &answer);
  if (content && *content) HUnlock(content);
  if (progression) FinProgression(kOwnerRequete);
  const char* hash = answer && status >= 200 && status < 300 ? std::strchr(answer, '#') : nullptr;
  if (hash == nullptr) {
    if (answer) DisposePtr(answer);
    Avertit1004(silent, 12, nullptr);
    return -1;
  }
  std::string text = hash;
  DisposePtr(answer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  Copie(reply, kTailleReponse, text);
  if (text.compare(0, 6, "#00 OK") == 0) {
    if (immediate && text != "#00 OK FORCED : checked") Avertit1004(silent, 10, nullptr);
    return 0;
  }
  Avertit1004(silent, 11, text.c_str());
  Avertit1004(silent, 12, nullptr);
  return 11;
}
