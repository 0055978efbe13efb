/*
 * Posts bytes to the web service and reads its "#..." verdict line, and converts template areas
 * between this module's layout and the user space's. The generic posts all go through Poste, which
 * wraps the body in a handle and runs the transfer; the functions above it differ in how they
 * judge the answer and whether they show anything. The template functions instead call the Drel
 * actions, with EnvoieZoneModele translating ZoneModele to DrelArea on the way in and back on the
 * way out.
 */
#include "online/web/RequeteWeb.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/Progression.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "toolkit/files/IxelFiles.h"
#include "online/userspace/DrelActions.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/files/IxelHttps.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

constexpr int32_t kOwnerRequete = 4040;
constexpr int32_t kTailleReponse = 256;

// Cuts the text to size - 1 bytes and ends it with a zero; a null buffer or a size of 0 or less is
// left untouched.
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

std::string EncodePourcent(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 0x7F, so both indexes stay
  // inside kHex. A space (0x20) becomes "%20", and "/" becomes "%2F", so this is for a single
  // value and not for a whole path.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~')
      out += static_cast<char>(c);
    else
      out += {'%', kHex[c >> 4], kHex[c & 15]};
  }
  return out;
}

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

namespace {

// Posts the body to server + path through the HTTP client (the transfer window follows it):
// 200 with the answer, or -1 when no complete answer of a 2xx status came.
int32_t Poste(const char* server, const char* path, const void* body, size_t size, const char*, Handle* answer) {
  *answer = nullptr;
  // HttpPost wants a handle while callers hold raw bytes, so the body is copied into a temporary
  // block that is freed here after the post.
  Handle corps = IxelNewHandle(static_cast<int32_t>(size), FourCC("psth"));
  if (corps == nullptr) return -1;
  if (size) std::memcpy(*corps, body, size);
  BeginTransfer(server, 5);
  *answer = HttpPost(server, path, corps, 1, 0, 0, nullptr, nullptr, 1 << 20);
  EndTransfer();
  DisposeHandle(corps);
  // A null answer can still go with 200, when the last status was a 2xx, so callers must test the
  // handle separately from the status.
  if (*answer == nullptr) return HttpLastStatus() >= 200 && HttpLastStatus() < 300 ? 200 : -1;
  return 200;
}

}  // namespace

int16_t PosteRequeteWeb(const char* server, const char* path, Handle content, bool immediate, int16_t progressMode,
                        char* reply) {
  if (reply) reply[0] = 0;
  // -2 hides both progress and warnings, any other negative mode hides the progress only, and 0 or
  // more shows both.
  const bool silent = progressMode == kRequeteSilencieuse;
  const bool progression = progressMode >= 0;
  if (progression) {
    DebutProgression(0, 100, kOwnerRequete);
    SetTexteProgression(GetChaineListe1004(9), kOwnerRequete);
    if (immediate) AfficheProgression();
  }
  const void* body = nullptr;
  size_t size = 0;
  if (content && *content) {
    // body points straight into the block, so it is locked against moving until Poste, which
    // allocates memory itself, has returned.
    HLock(content);
    body = *content;
    size = static_cast<size_t>(GetHandleSize(content));
  }
  Handle answer = nullptr;
  const int32_t status = Poste(server, path, body, size, "message/rfc822", &answer);
  if (content && *content) HUnlock(content);
  if (progression) FinProgression(kOwnerRequete);
  const std::string recu = answer ? std::string(*answer, static_cast<size_t>(GetHandleSize(answer))) : std::string();
  if (answer) DisposeHandle(answer);
  // A failed post and an answer without a "#" both end as npos, and so share the -1 result.
  const size_t hash = status >= 200 && status < 300 ? recu.find('#') : std::string::npos;
  if (hash == std::string::npos) {
    Avertit1004(silent, 12, nullptr);
    return -1;
  }
  // The verdict runs from the first "#" to a zero byte or the end, less its trailing line ends:
  // "ab#00 OK\r\n" gives "#00 OK". Without a zero byte the count is huge and substr limits it to
  // what is left.
  std::string text = recu.substr(hash, recu.find('\0', hash) - hash);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // The buffer gets 255 bytes at most, while the tests below still see the full text.
  Copie(reply, kTailleReponse, text);
  if (text.compare(0, 6, "#00 OK") == 0) {
    // With immediate set, a plain "#00 OK" shows the confirmation; the exact "checked" text passes
    // without one. The result is 0 either way.
    if (immediate && text != "#00 OK FORCED : checked") Avertit1004(silent, 10, nullptr);
    return 0;
  }
  Avertit1004(silent, 11, text.c_str());
  Avertit1004(silent, 12, nullptr);
  return 11;
}

Handle PosteRequeteWebDonnees(const char* server, const char* path, const void* body, int32_t size) {
  Handle answer = nullptr;
  const int32_t status =
      Poste(server, path, body, body ? static_cast<size_t>(size) : 0, "application/octet-stream", &answer);
  if (answer == nullptr) return nullptr;
  const std::string recu(*answer, static_cast<size_t>(GetHandleSize(answer)));
  DisposeHandle(answer);
  if (status < 200 || status >= 300 || recu.compare(0, 6, "#00 OK") != 0) return nullptr;
  // The data starts after the first line end: in "#00 OK\nABC" fin is 6 and debut 7, which leaves
  // 3 bytes. A verdict with no line end gives an empty block, not null.
  const size_t fin = recu.find('\n');
  const size_t debut = fin == std::string::npos ? recu.size() : fin + 1;
  Handle out = IxelNewHandle(static_cast<int32_t>(recu.size() - debut), FourCC("rweb"));
  if (out && recu.size() > debut) std::memcpy(*out, recu.data() + debut, recu.size() - debut);
  return out;
}

Handle DemandeRequeteWeb(const char* path, const void* body, int32_t size) {
  char serveur[1024];
  GetServeurWeb(serveur, sizeof serveur);
  if (serveur[0] == 0) return nullptr;
  Handle answer = nullptr;
  const int32_t status =
      Poste(serveur, path, body, body ? static_cast<size_t>(std::max(size, 0)) : 0, "application/octet-stream", &answer);
  if (answer != nullptr && (status < 200 || status >= 300)) {
    DisposeHandle(answer);
    return nullptr;
  }
  return answer;
}

int16_t EnvoieFichierWeb(const char* path, Handle content) {
  char serveur[1024];
  GetServeurWeb(serveur, sizeof serveur);
  if (serveur[0] == 0) return -1;
  return PosteRequeteWeb(serveur, path, content, false, kRequeteSilencieuse, nullptr);
}

namespace {

DrelArea VersZoneDrel(const ZoneModele& z) {
  DrelArea a{};
  // The precision keeps at most 254 bytes of each text; the destination size bounds the copy as
  // well.
  std::snprintf(a.name, sizeof a.name, "%.254s", z.name);
  std::snprintf(a.kind, sizeof a.kind, "%.254s", z.kind);
  std::snprintf(a.info, sizeof a.info, "%.254s", z.info);
  a.top = z.top, a.left = z.left, a.bottom = z.bottom, a.right = z.right;
  a.weight = z.weight;
  a.font = z.style.font;
  a.face = static_cast<uint8_t>(z.style.face);
  a.size = z.style.size;
  a.color = RGBColor{z.style.red, z.style.green, z.style.blue};
  a.align = z.style.alignment;
  std::snprintf(a.colorThemePlugin, sizeof a.colorThemePlugin, "%s", z.style.colourPlugin);
  std::snprintf(a.extraCommandPlugin, sizeof a.extraCommandPlugin, "%s", z.style.commandPlugin);
  return a;
}

ZoneModele DepuisZoneDrel(const DrelArea& a) {
  ZoneModele z{};
  std::snprintf(z.name, sizeof z.name, "%.254s", a.name);
  std::snprintf(z.kind, sizeof z.kind, "%.254s", a.kind);
  std::snprintf(z.info, sizeof z.info, "%.254s", a.info);
  z.top = a.top, z.left = a.left, z.bottom = a.bottom, z.right = a.right;
  z.weight = static_cast<int16_t>(a.weight);
  z.style.font = a.font;
  z.style.face = a.face;
  z.style.size = a.size;
  z.style.red = a.color.red, z.style.green = a.color.green, z.style.blue = a.color.blue;
  z.style.alignment = a.align;
  // At most 63 characters are kept, which with the final zero fill the 64-byte plugin fields of
  // StyleZoneModele.
  std::snprintf(z.style.colourPlugin, sizeof z.style.colourPlugin, "%.63s", a.colorThemePlugin);
  std::snprintf(z.style.commandPlugin, sizeof z.style.commandPlugin, "%.63s", a.extraCommandPlugin);
  return z;
}

}  // namespace

// The connection is the user space's tilde flag (0 or 1).
Handle EnvoieZoneModele(uint8_t connection, const char* areaName, const char* picturePath,
                        const ZoneModele* styleArea, int16_t width, int16_t height, int16_t* inverted, Handle areas) {
  const uint8_t tilde = connection ? 1 : 0;
  DrelArea style{};
  if (styleArea) style = VersZoneDrel(*styleArea);
  // The service fills DrelArea records, whose layout differs from the caller's ZoneModele, so they
  // land in a temporary block that exists only when the caller asked for areas.
  Handle zones = areas ? IxelNewHandle(0, FourCC("area")) : nullptr;
  Handle image = DrelSetAreaData(tilde, areaName, picturePath && picturePath[0] ? picturePath : nullptr,
                                 styleArea ? &style : nullptr, width, height, inverted, zones);
  if (areas && zones) {
    const int32_t n = GetHandleSize(zones) / static_cast<int32_t>(sizeof(DrelArea));
    SetHandleSize(areas, n * static_cast<int32_t>(sizeof(ZoneModele)));
    // Reading the size back shows whether the resize worked; if not, nothing is converted, as
    // writing n records would run past the block. The pointers are taken only after the resize,
    // because it may move the block.
    if (GetHandleSize(areas) == n * static_cast<int32_t>(sizeof(ZoneModele))) {
      const DrelArea* a = reinterpret_cast<const DrelArea*>(*zones);
      ZoneModele* z = reinterpret_cast<ZoneModele*>(*areas);
      for (int32_t i = 0; i < n; i++) z[i] = DepuisZoneDrel(a[i]);
    }
  }
  if (zones) DisposeHandle(zones);
  // The image is returned whether or not the areas could be converted, and the caller owns it.
  return image;
}

bool ValideZonesModele(uint8_t connection, int16_t value) { return DrelValidateAreaData(connection ? 1 : 0, value != 0); }

Handle TelechargeModele(uint8_t connection) { return DrelDownloadTemplate(connection ? 1 : 0); }

bool TeleverseModele(uint8_t connection, const char* path) { return DrelUploadTemplate(connection ? 1 : 0, path); }
