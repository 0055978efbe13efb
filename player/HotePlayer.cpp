#include "player/HotePlayer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/VersionApplication.h"
#include "engine/samples/BaseSons.h"
#include "player/EmbeddedPlayer.h"
#include "player/IndexTutoriels.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"

namespace {

PlayerInstance* gPlayerCourant = nullptr;
[[maybe_unused]] const bool kResetHotePlayer = RegisterStateReset(StateLayer::kUpper, [] { gPlayerCourant = nullptr; });

// Percent-encodes every byte but the unreserved ones and those of keep.
std::string EncodeUrlPlayer(const std::string& s, const char* keep) {
  std::string out;
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("-._~", c) ||
        (c != 0 && std::strchr(keep, c))) {
      out += static_cast<char>(c);
    } else {
      char h[4];
      std::snprintf(h, sizeof h, "%%%02X", c);
      out += h;
    }
  }
  return out;
}

}  // namespace

int16_t HostGetURL(void*, const char*, const char*) { return -1; }
void HostStatus(void*, const char*) {}
int16_t HostUserAgent(void*, char* buffer, size_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = 0;
  return 0;
}
int16_t HostOpenFirefox(void*, const char*) { return 0; }

void GetVersionPlayer(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = 0;
  GetVersionApplication(buffer, static_cast<int32_t>(size), false);
}

std::string AdresseInfoPlayer() {
  const std::string hote = ServeurTutorielsDefaut();
  return hote.empty() ? std::string() : "https://" + hote + "/cgi-bin/vmplug.pl";
}

std::string RequeteInfoPlayer(const char* pageAddress) {
  std::string q = "home=1";
  const char* point = pageAddress ? std::strchr(pageAddress, '?') : nullptr;
  if (point != nullptr) q += "&" + EncodeUrlPlayer(point + 1, "&=%+");
  return q;
}

std::string RequeteEtenduePlayer(const char* query, const char* baseLocation, const char* version) {
  return std::string(query ? query : "") + "&computer=linux&url=" + EncodeUrlPlayer(baseLocation ? baseLocation : "", "") +
         "&vers=" + EncodeUrlPlayer(version ? version : "", "");
}

void NPN_GetURL(PlayerInstance* instance, const char* baseUrl, const char* query, bool newWindow) {
  if (instance == nullptr || baseUrl == nullptr) return;
  // Only the configured server over HTTPS is asked.
  const std::string info = AdresseInfoPlayer();
  if (info.empty() || info != baseUrl) return;
  char version[64];
  GetVersionPlayer(version, sizeof version);
  const std::string adresse = std::string(baseUrl) + "?" + RequeteEtenduePlayer(query, instance->baseLocation, version);
  const int16_t reponse = HostGetURL(instance->hostInstance, adresse.c_str(), newWindow ? "_new" : "_self");
  if (reponse != 0) {
    char texte[64];
    std::snprintf(texte, sizeof texte, "NPN_GetURL : error %d", reponse);
    Avertissement(nullptr, 0, texte);
  }
}

void PlugInInfo(PlayerInstance* instance) {
  if (instance == nullptr || instance->hostInstance == nullptr) return;
  NPN_GetURL(instance, AdresseInfoPlayer().c_str(), RequeteInfoPlayer(instance->pageAddress).c_str(), true);
}

void PlugInMailAuteur(PlayerInstance* instance) {
  if (instance == nullptr || instance->mailAddress[0] == 0) return;
  const std::string sujet = "About your tune '" + std::string(instance->documentName) + "'";
  const std::string adresse = "mailto:" + EncodeUrlPlayer(instance->mailAddress, "@+") + "?Subject=" + EncodeUrlPlayer(sujet, "");
  HostGetURL(instance->hostInstance, adresse.c_str(), "");
}

std::string LigneVersionPlayer() {
  char version[64];
  GetVersionPlayer(version, sizeof version);
  const char* base = GetSoundBaseName();
  char ligne[512];
  std::snprintf(ligne, sizeof ligne, "Software version %s, Sound base %s,compiled %s %s", version,
                base != nullptr && base[0] != 0 ? base : "<Not inited>", __DATE__, __TIME__);
  return ligne;
}

void PlugInVersionStatus(PlayerInstance* instance) {
  if (instance == nullptr) return;
  HostStatus(instance->hostInstance, LigneVersionPlayer().c_str());
}

int16_t ListeChainesPlayer(int16_t language) {
  switch (language) {
    case 0: return 500;
    case 3: return 502;
    case 4: return 503;
    case 7: return 504;
    default: return 501;
  }
}

const char* ChainePlayer(int16_t n) { return GetChaineListeBrute(ListeChainesPlayer(LangueProgramme), n); }

void LaissePasserEvenements() {
  PollPendingEvent();
  // Looked at without being taken: the drawing reaches the screen, no key or click is lost.
  EventRecord e{};
  EventAvail(0xFBFF, &e);
}

void GetMousePlayer(PlayerInstance*, Point* where) {
  if (where != nullptr) GetMouse(where);
}

void SetPlayerCourant(PlayerInstance* instance) { gPlayerCourant = instance; }
PlayerInstance* GetPlayerCourant() { return gPlayerCourant; }
