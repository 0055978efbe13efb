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
#include "online/web/TransfertWeb.h"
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

std::string EncodePourcent(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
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
  Handle corps = IxelNewHandle(static_cast<int32_t>(size), FourCC("psth"));
  if (corps == nullptr) return -1;
  if (size) std::memcpy(*corps, body, size);
  BeginTransfer(server, 5);
  *answer = HttpPost(server, path, corps, 1, 0, 0, nullptr, nullptr, 1 << 20);
  EndTransfer();
  DisposeHandle(corps);
  if (*answer == nullptr) return HttpLastStatus() >= 200 && HttpLastStatus() < 300 ? 200 : -1;
  return 200;
}

}  // namespace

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
  const void* body = nullptr;
  size_t size = 0;
  if (content && *content) {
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
  const size_t hash = status >= 200 && status < 300 ? recu.find('#') : std::string::npos;
  if (hash == std::string::npos) {
    Avertit1004(silent, 12, nullptr);
    return -1;
  }
  std::string text = recu.substr(hash, recu.find('\0', hash) - hash);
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

namespace {

Handle RequeteModele(uint8_t connection, const char* request, const std::string& parameters, const void* body,
                     int32_t size) {
  char serveur[512];
  GetServeurWeb(serveur, sizeof serveur);
  const std::string chemin = std::string("cgi-bin/template.pl?request=") + request +
                             "&connection=" + std::to_string(connection) + parameters;
  return PosteRequeteWebDonnees(serveur, chemin.c_str(), body, size);
}

std::string Champ(const std::vector<std::string>& champs, size_t i) { return i < champs.size() ? champs[i] : ""; }
int16_t Nombre(const std::vector<std::string>& champs, size_t i) {
  return static_cast<int16_t>(std::strtol(Champ(champs, i).c_str(), nullptr, 10));
}

// "area" lines: the fields separated by tabs.
ZoneModele LitZone(const std::string& ligne) {
  std::vector<std::string> c;
  for (size_t p = 0;;) {
    const size_t t = ligne.find('\t', p);
    c.push_back(ligne.substr(p, t == std::string::npos ? std::string::npos : t - p));
    if (t == std::string::npos) break;
    p = t + 1;
  }
  ZoneModele z{};
  Copie(z.name, sizeof z.name, Champ(c, 1));
  Copie(z.kind, sizeof z.kind, Champ(c, 2));
  Copie(z.info, sizeof z.info, Champ(c, 3));
  z.top = Nombre(c, 4);
  z.left = Nombre(c, 5);
  z.bottom = Nombre(c, 6);
  z.right = Nombre(c, 7);
  z.weight = Nombre(c, 8);
  z.style.font = Nombre(c, 9);
  z.style.face = Nombre(c, 10);
  z.style.size = Nombre(c, 11);
  z.style.red = static_cast<uint16_t>(Nombre(c, 12));
  z.style.green = static_cast<uint16_t>(Nombre(c, 13));
  z.style.blue = static_cast<uint16_t>(Nombre(c, 14));
  z.style.alignment = static_cast<uint8_t>(Nombre(c, 15));
  Copie(z.style.colourPlugin, sizeof z.style.colourPlugin, Champ(c, 16));
  Copie(z.style.commandPlugin, sizeof z.style.commandPlugin, Champ(c, 17));
  return z;
}

Handle LitFichier(const char* path, int32_t* size) {
  Handle h = path ? ReadFileToHandle(path) : nullptr;
  *size = h ? GetHandleSize(h) : 0;
  return h;
}

}  // namespace

Handle PosteRequeteWebDonnees(const char* server, const char* path, const void* body, int32_t size) {
  Handle answer = nullptr;
  const int32_t status =
      Poste(server, path, body, body ? static_cast<size_t>(size) : 0, "application/octet-stream", &answer);
  if (answer == nullptr) return nullptr;
  const std::string recu(*answer, static_cast<size_t>(GetHandleSize(answer)));
  DisposeHandle(answer);
  if (status < 200 || status >= 300 || recu.compare(0, 6, "#00 OK") != 0) return nullptr;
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

// Least form: the request and its answer are this program's own (the area fields in tab-separated
// "area" lines, "inverted" and a counted "data" block of the preview); the user space's protocol
// is missing.
Handle EnvoieZoneModele(uint8_t connection, const char* areaName, const char* picturePath,
                        const ZoneModele* styleArea, int16_t width, int16_t height, int16_t* inverted, Handle areas) {
  std::string p = "&area=" + EncodePourcent(areaName ? areaName : "") + "&width=" + std::to_string(width) +
                  "&height=" + std::to_string(height) + "&inverted=" + std::to_string(inverted ? *inverted : 0);
  if (styleArea) {
    const StyleZoneModele& s = styleArea->style;
    p += "&style=" + std::to_string(s.font) + "," + std::to_string(s.face) + "," + std::to_string(s.size) + "," +
         std::to_string(s.red) + "," + std::to_string(s.green) + "," + std::to_string(s.blue) + "," +
         std::to_string(s.alignment);
  }
  int32_t taille = 0;
  Handle image = nullptr;
  if (picturePath && picturePath[0]) {
    image = LitFichier(picturePath, &taille);
    if (image == nullptr) return nullptr;
    HLock(image);
  }
  Handle reponse = RequeteModele(connection, "setareadatagz", p, image ? *image : nullptr, taille);
  if (image) DisposeHandle(image);
  if (reponse == nullptr) return nullptr;
  const std::string texte(*reponse, static_cast<size_t>(GetHandleSize(reponse)));
  DisposeHandle(reponse);
  std::vector<ZoneModele> zones;
  Handle apercu = nullptr;
  for (size_t pos = 0; pos < texte.size();) {
    const size_t fin = texte.find('\n', pos);
    const std::string ligne = texte.substr(pos, fin == std::string::npos ? std::string::npos : fin - pos);
    pos = fin == std::string::npos ? texte.size() : fin + 1;
    if (ligne.rfind("inverted ", 0) == 0 && inverted) {
      *inverted = static_cast<int16_t>(std::strtol(ligne.c_str() + 9, nullptr, 10));
    } else if (ligne.rfind("area\t", 0) == 0) {
      zones.push_back(LitZone(ligne));
    } else if (ligne.rfind("data ", 0) == 0) {
      const long n = std::strtol(ligne.c_str() + 5, nullptr, 10);
      if (n <= 0 || static_cast<size_t>(n) > texte.size() - pos) break;
      apercu = IxelNewHandle(static_cast<int32_t>(n), FourCC("tplp"));
      if (apercu) std::memcpy(*apercu, texte.data() + pos, static_cast<size_t>(n));
      break;
    }
  }
  if (areas) {
    SetHandleSize(areas, static_cast<int32_t>(zones.size() * sizeof(ZoneModele)));
    if (!zones.empty() && GetHandleSize(areas) == static_cast<int32_t>(zones.size() * sizeof(ZoneModele)))
      std::memcpy(*areas, zones.data(), zones.size() * sizeof(ZoneModele));
  }
  return apercu;
}

// Least form: the request is this program's own; the user space's protocol is missing.
bool ValideZonesModele(uint8_t connection, int16_t value) {
  Handle r = RequeteModele(connection, "validateareadata", "&value=" + std::to_string(value), nullptr, 0);
  if (r) DisposeHandle(r);
  return r != nullptr;
}

// Least form: the request is this program's own; the user space's protocol is missing.
Handle TelechargeModele(uint8_t connection) { return RequeteModele(connection, "downloadtemplate", "", nullptr, 0); }

// Least form: the request is this program's own; the user space's protocol is missing.
bool TeleverseModele(uint8_t connection, const char* path) {
  int32_t taille = 0;
  Handle h = LitFichier(path, &taille);
  if (h == nullptr) return false;
  HLock(h);
  Handle r = RequeteModele(connection, "uploadtemplate", "", *h, taille);
  DisposeHandle(h);
  if (r) DisposeHandle(r);
  return r != nullptr;
}
