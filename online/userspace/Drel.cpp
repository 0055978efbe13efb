#include "online/userspace/Drel.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Edition.h"
#include "engine/prefs/PrefsGenerales.h"
#include "online/userspace/BrouilleurDrel.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

constexpr char kCheminDrel[] = "cgi-bin/drel/2.0/drel.pl";

struct EtatDrel {
  char utilisateur[256] = "";
  char session[128] = "";
  bool journal = false;
  void (*sortieJournal)(const char*) = nullptr;
  bool (*demandeMotDePasse)(const char*, char*, int32_t) = nullptr;
};
EtatDrel gDrel;
void ResetDrel() { gDrel = EtatDrel{}; }
[[maybe_unused]] const bool kDrelReset = RegisterStateReset(StateLayer::kUpper, ResetDrel);

void CopieDrel(char* out, int32_t size, const char* text) {
  if (out == nullptr || size <= 0) return;
  std::snprintf(out, static_cast<size_t>(size), "%s", text ? text : "");
}

void JournalDrel(const std::string& line) {
  if (!gDrel.journal) return;
  if (gDrel.sortieJournal) gDrel.sortieJournal(line.c_str());
  else std::fprintf(stderr, "%s\n", line.c_str());
}

bool MemeMotDrel(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }

// Status of an answer's result (the "timeout" loop has its own mapping).
int16_t StatutDrel(const char* result, const char* reason) {
  if (MemeMotDrel(result, "yes")) return kDrelOui;
  if (MemeMotDrel(result, "maintenance")) return kDrelMaintenance;
  if (MemeMotDrel(result, "blacklist")) return kDrelRefus;
  if (MemeMotDrel(result, "err")) {
    if (reason && reason[0] >= '0' && reason[0] <= '9') {
      char* fin = nullptr;
      const long n = std::strtol(reason, &fin, 10);
      if (n == 2 && *fin == 0) return kDrelRefus;
    }
    return kDrelErreur;
  }
  return kDrelNon;
}

Ptr CopiePtrDrel(const char* text) {
  const size_t n = std::strlen(text);
  Ptr p = IxelNewPtr(static_cast<int32_t>(n + 1), FourCC("parm"));
  if (p) std::memcpy(p, text, n + 1);
  return p;
}

std::string ValeurEncodee(const char* value) {
  Ptr p = EncodeURLValue(value ? value : "");
  std::string s = p ? p : "";
  if (p) DisposePtr(p);
  return s;
}

}  // namespace

void GetDrelServeur(char* out, int32_t size) {
  char value[512];
  GetPrefString("UserSpace", "Server", "", value, sizeof value);
  std::string s = value;
  const bool https = s.compare(0, 8, "https://") == 0 && s.size() > 8;
  const bool loopback = s.compare(0, 7, "http://") == 0 && GetPrefInt("Support", "LoopbackHttp", 0) == 1;
  if (!https && !loopback) s.clear();
  while (!s.empty() && s.back() == '/') s.pop_back();
  CopieDrel(out, size, s.c_str());
}

std::string DrelBase64(const void* data, int32_t size) {
  Handle b = Base64EncodeToHandle(data, size);
  if (b == nullptr) return std::string();
  std::string s(*b, static_cast<size_t>(GetHandleSize(b)));
  DisposeHandle(b);
  while (!s.empty() && s.back() == 0) s.pop_back();
  return s;
}

std::string DrelBuildAction(const char* action, const char* const* pairs, int32_t count) {
  std::string s = action ? action : "";
  for (int32_t i = 0; i < count; i++) s += std::string("&") + pairs[2 * i] + "=" + ValeurEncodee(pairs[2 * i + 1]);
  return s;
}

std::string DrelRedactedAction(const char* action, const char* const* pairs, int32_t count) {
  std::string s = action ? action : "";
  for (int32_t i = 0; i < count; i++) s += std::string("&") + pairs[2 * i] + "=*";
  return s;
}

void DrelUserId(char* out, uint8_t tilde) {
  std::string id = gDrel.utilisateur;
  if (id.empty()) {
    for (const char* c = GetIdentifiantInstallation(); *c && id.size() < 5; c++) {
      const char u = (*c >= 'a' && *c <= 'z') ? static_cast<char>(*c - 32) : *c;
      if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) id += u;
    }
  }
  if (tilde && !id.empty()) id += '~';
  CopieDrel(out, 256, id.c_str());
}

bool DrelIsLoggedIn() { return gDrel.utilisateur[0] != 0; }
void DrelSetCurrentUser(const char* id) { CopieDrel(gDrel.utilisateur, sizeof gDrel.utilisateur, id); }
const char* DrelCurrentUser() { return gDrel.utilisateur; }
void DrelSetSession(const char* session) { CopieDrel(gDrel.session, sizeof gDrel.session, session); }
const char* DrelSession() { return gDrel.session; }
void SetDrelLogging(bool on) { gDrel.journal = on; }
bool DrelLogging() { return gDrel.journal; }
void SetDrelLogSink(void (*sink)(const char*)) { gDrel.sortieJournal = sink; }
void SetDrelPasswordPrompt(bool (*prompt)(const char*, char*, int32_t)) { gDrel.demandeMotDePasse = prompt; }

MDTable* DrelExchange(const char* action, uint8_t tilde) {
  char serveur[512];
  GetDrelServeur(serveur, sizeof serveur);
  if (serveur[0] == 0) return nullptr;
  char id[256];
  DrelUserId(id, tilde);
  std::string plain = "id=" + ValeurEncodee(id);
  if (gDrel.session[0]) plain += std::string("&session=") + ValeurEncodee(gDrel.session);
  plain += std::string("&action=") + (action ? action : "");
  const std::string body = "=" + ScelleDrel(plain, SensDrel::kRequete);
  Handle reply = WebPost(serveur, kCheminDrel, body.c_str());
  if (reply == nullptr) return nullptr;
  HLock(reply);
  MDTable* table = DrelReplyTable(*reply, GetHandleSize(reply) > 0 ? std::strlen(*reply) : 0);
  DisposeHandle(reply);
  return table;
}

MDTable* DrelReplyTable(const char* bytes, size_t size) {
  std::string texte;
  const bool ok = OuvreDrel(bytes, size, SensDrel::kReponse, &texte);
  MDTable* table = MDTableNew();
  if (table == nullptr) return nullptr;
  if (ok) {
    MDTableFromText(texte.c_str(), table);
  } else {
    MDTableSet(table, "result", "err");
    MDTableSet(table, "reason", "DATA TRANSMISSION ERROR");
  }
  return table;
}

int16_t DrelStatusOf(const MDTable* answer) {
  const char* result = answer ? MDTableGet(answer, "result") : nullptr;
  return result ? StatutDrel(result, MDTableGet(answer, "reason")) : kDrelErreur;
}

namespace {

// The "timeout" answers: "continue" until another answer, at most kDrelMaxContinue times.
MDTable* ContinueDrel(MDTable* answer, uint8_t tilde, int16_t* status) {
  for (int32_t n = 0; answer && MemeMotDrel(MDTableGet(answer, "result"), "timeout"); n++) {
    JournalDrel("<Timeout>");
    MDTableDispose(answer);
    answer = nullptr;
    if (n == kDrelMaxContinue) {
      *status = kDrelErreur;
      JournalDrel(":TIMEOUT");
      return nullptr;
    }
    answer = DrelExchange("continue", tilde);
  }
  const char* result = answer ? MDTableGet(answer, "result") : nullptr;
  if (result == nullptr || MemeMotDrel(result, "err")) *status = kDrelErreur;
  else *status = MemeMotDrel(result, "yes") ? kDrelOui : kDrelNon;
  return answer;
}

bool ActionSecrete(const char* action) {
  return MemeMotDrel(action, "checkpassword") || MemeMotDrel(action, "setpassword") ||
         MemeMotDrel(action, "login") || MemeMotDrel(action, "getuserdescription");
}

}  // namespace

namespace {

Ptr RequeteDrel(int16_t* status, uint8_t tilde, const char* action, const char* const* pairs, int32_t count,
                bool* answered) {
  *answered = false;
  const std::string chaine = DrelBuildAction(action, pairs, count);
  uint32_t debut = 0;
  if (gDrel.journal) {
    const std::string masque = DrelRedactedAction(action, pairs, count);
    JournalDrel(masque.size() > 50 ? "=>" + masque.substr(0, 50) + "..." : "=>" + masque);
    debut = TickCount();
  }
  MDTable* answer = DrelExchange(chaine.c_str(), tilde);
  if (answer == nullptr) {
    if (status) *status = kDrelErreur;
    return nullptr;
  }
  *answered = true;
  int16_t code = status ? *status : kDrelErreur;
  Ptr param = nullptr;
  const char* result = MDTableGet(answer, "result");
  if (result == nullptr) {
    JournalDrel("SERVEUR ERROR : NO RESULT PROVIDED");
  } else {
    if (gDrel.journal) {
      char ligne[400];
      std::snprintf(ligne, sizeof ligne, "<=%.300s (%.3f sec)", result,
                    static_cast<double>(TickCount() - debut) / 60.0);
      JournalDrel(ligne);
    }
    if (MemeMotDrel(result, "timeout")) {
      answer = ContinueDrel(answer, tilde, &code);
    } else {
      code = StatutDrel(result, MDTableGet(answer, "reason"));
    }
    const char* p = answer ? MDTableGet(answer, "param") : nullptr;
    if (p) {
      param = CopiePtrDrel(p);
      if (gDrel.journal && std::strlen(p) <= 199 && !ActionSecrete(action) && std::strchr(p, '{') == nullptr)
        JournalDrel(std::string("=") + p);
    }
  }
  if (status) *status = code;
  if (answer) {
    const char* reason = MDTableGet(answer, "reason");
    if (code != kDrelOui && reason) JournalDrel(std::string(":") + reason);
    MDTableDispose(answer);
  }
  return param;
}

}  // namespace

Ptr DrelRequestPairs(int16_t* status, uint8_t tilde, const char* action, const char* const* pairs, int32_t count) {
  bool answered = false;
  return RequeteDrel(status, tilde, action, pairs, count, &answered);
}

Ptr DrelRequest(int16_t* status, uint8_t tilde, const char* action, ...) {
  std::vector<const char*> pairs;
  va_list args;
  va_start(args, action);
  for (;;) {
    const char* key = va_arg(args, const char*);
    if (key == nullptr) break;
    pairs.push_back(key);
    pairs.push_back(va_arg(args, const char*));
  }
  va_end(args);
  return DrelRequestPairs(status, tilde, action, pairs.data(), static_cast<int32_t>(pairs.size() / 2));
}

int16_t DrelReplyValue(const MDTable* table, const char* key, char* out, int32_t length) {
  const char* v = table ? MDTableGet(table, key) : nullptr;
  CopieDrel(out, length, v ? v : "");
  return v ? 1 : 0;
}

void DrelUserSpaceAddress(const char* user, bool privateSpace, char* out) {
  char domaine[256];
  GetPrefString("UserSpace", "Domain", "", domaine, sizeof domaine);
  std::string s = std::string("http://") + (user ? user : "") + "." + domaine;
  if (privateSpace) s += "/private";
  CopieDrel(out, 512, s.c_str());
}

void OpenDrelSite() {
  char page[512];
  GetPrefString("UserSpace", "HomePage", "", page, sizeof page);
  if (page[0]) OpenURL(page);
}

int16_t DrelUserExists(char* user, uint8_t tilde) {
  int16_t status = kDrelErreur;
  Ptr param = DrelRequest(&status, tilde, "exist", "user", user, static_cast<const char*>(nullptr));
  if (param) {
    CopieDrel(user, 256, param);
    DisposePtr(param);
  }
  return status;
}

namespace {

// Messages of the user-space client.
constexpr int16_t kMsgDrelSansReponse = 614, kMsgDrelMaintenance = 606, kMsgDrelRefus = 705;
constexpr int16_t kMsgDrelNomCompte = 682, kMsgDrelCompteInconnu = 684, kMsgDrelMotDePasseRefuse = 602;

bool (*gCreationCompte)() = nullptr;  // Stays across resets: set once by the accounts module.

bool MontreStatutDrel(int16_t status) {
  if (status == kDrelRefus) AvertissementStr(kMsgDrelRefus);
  else if (status == kDrelMaintenance) AvertissementStr(kMsgDrelMaintenance);
  else if (status == kDrelErreur) AvertissementStr(kMsgDrelSansReponse);
  else return false;
  return true;
}

void CopieChampDrel(const MDTable* t, const char* key, char* field, int32_t size) {
  const char* v = MDTableGet(t, key);
  if (v) CopieDrel(field, size, v);
}

int32_t NombreDrel(const MDTable* t, const char* key) {
  const char* v = MDTableGet(t, key);
  return v ? static_cast<int32_t>(std::strtol(v, nullptr, 10)) : 0;
}

}  // namespace

void SetDrelAccountCreation(bool (*create)()) { gCreationCompte = create; }

bool DrelCheckUser(char* user, uint8_t tilde) {
  int16_t status = DrelUserExists(user, tilde);
  if (status == kDrelNon) {
    if (gCreationCompte == nullptr || !gCreationCompte()) return false;
    status = DrelUserExists(user, tilde);
  }
  if (MontreStatutDrel(status)) return false;
  return status == kDrelOui;
}

void DrelOpenUserSpace(bool privateSpace) {
  char user[256] = "";
  int16_t status = DrelUserExists(user, 0);
  if (status == kDrelNon && gCreationCompte && gCreationCompte()) {
    user[0] = 0;
    status = DrelUserExists(user, 0);
  }
  if (MontreStatutDrel(status) || status != kDrelOui) return;
  char adresse[512];
  DrelUserSpaceAddress(user, privateSpace, adresse);
  OpenURL(adresse);
}

void DrelDefaultUserName(char* out) {
  std::string s;
  for (const char* c = GetNomProprietaire(); *c && *c != '+'; c++) {
    char x = (*c >= 'A' && *c <= 'z') ? *c : '_';
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    s += x;
  }
  CopieDrel(out, 256, s.c_str());
}

void DrelDisposeUserDescription(DrelUserDescription* record) {
  if (record && record->pictureIcon) {
    DisposeHandle(record->pictureIcon);
    record->pictureIcon = nullptr;
  }
}

void DrelClearUserDescription(DrelUserDescription* record, uint8_t tilde) {
  DrelDisposeUserDescription(record);
  std::memset(record, 0, sizeof *record);
  record->tilde = tilde;
  CopieDrel(record->language, kDrelTexte, LangueProgramme == 0 ? "fr" : "en");
  CopieDrel(record->languageList, kDrelTexte, "French/fr,English/en");
  record->thumbnailSize = 64;
  CopieDrel(record->templateName, kDrelTexte, "default");
  record->allowMessages = 1;
}

namespace {

void LitDescriptionDrel(const MDTable* t, DrelUserDescription* r) {
  CopieChampDrel(t, "name", r->name, kDrelTexte);
  r->sex = NombreDrel(t, "sex");
  CopieChampDrel(t, "birthDate", r->birthDate, kDrelTexte);
  CopieChampDrel(t, "country", r->country, kDrelTexte);
  CopieChampDrel(t, "url", r->url, kDrelTexte);
  CopieChampDrel(t, "texte", r->text, kDrelTexteLong);
  r->notPublishedInDirectory = static_cast<uint8_t>(NombreDrel(t, "notPublishedInDirectory"));
  r->adminPasswordEnabled = static_cast<uint8_t>(NombreDrel(t, "adminPasswordEnabled"));
  CopieChampDrel(t, "~email", r->email, kDrelTexte);
  CopieChampDrel(t, "language", r->language, kDrelTexte);
  CopieChampDrel(t, "languageList", r->languageList, kDrelTexte);
  CopieChampDrel(t, "drelurl", r->drelUrl, sizeof r->drelUrl);
  r->spaceMaxSize = NombreDrel(t, "spaceMaxSize");
  r->nbPagesThumbnail = static_cast<int16_t>(NombreDrel(t, "nbPagesThumbnail"));
  if (NombreDrel(t, "thumbnailSize") != 0) r->thumbnailSize = static_cast<int16_t>(NombreDrel(t, "thumbnailSize"));
  CopieChampDrel(t, "template", r->templateName, kDrelTexte);
  CopieChampDrel(t, "currentTemplateName", r->currentTemplateName, kDrelTexte);
  if (MDTableGet(t, "allowMessages")) r->allowMessages = static_cast<uint8_t>(NombreDrel(t, "allowMessages"));
  r->sendCopy = static_cast<uint8_t>(NombreDrel(t, "sendCopy"));
  r->logConsole = static_cast<int16_t>(NombreDrel(t, "logConsole"));
  const char* icone = MDTableGet(t, "pictureIcon");
  if (icone && icone[0]) {
    Handle h = IxelNewHandle(0, FourCC("pict"));
    if (h) Base64DecodeToHandle(icone, h);
    r->pictureIcon = h;
  }
}

}  // namespace

void DrelReadUserDescription(const char* param, DrelUserDescription* r) {
  MDTable* t = MDTableNew();
  if (t == nullptr) return;
  MDTableFromText(param, t);
  LitDescriptionDrel(t, r);
  MDTableDispose(t);
}

int16_t DrelGetUserDescription(DrelUserDescription* record, uint8_t tilde) {
  DrelClearUserDescription(record, tilde);
  Ptr user = DrelRequest(nullptr, tilde, "exist", "user", record->user, static_cast<const char*>(nullptr));
  if (user) {
    CopieDrel(record->user, kDrelTexte, user);
    DisposePtr(user);
  }
  char langue[16];
  std::snprintf(langue, sizeof langue, "%d", LangueProgramme);
  int16_t status = kDrelErreur;
  bool answered = false;
  const char* pairs[] = {"interfaceLanguage", langue};
  Ptr param = RequeteDrel(&status, tilde, "getuserdescription", pairs, 1, &answered);
  if (!answered) return 0;
  if (status == kDrelOui && param && param[0]) DrelReadUserDescription(param, record);
  if (param) DisposePtr(param);
  return 1;
}

int16_t DrelLoadUserDescription(DrelUserDescription* record, const char* id) {
  DrelSetCurrentUser(id);
  return DrelGetUserDescription(record, 0);
}

bool DrelAdminPasswordEnabled(uint8_t tilde) {
  DrelUserDescription* r = static_cast<DrelUserDescription*>(std::calloc(1, sizeof(DrelUserDescription)));
  if (r == nullptr) return false;
  const bool on = DrelGetUserDescription(r, tilde) && r->adminPasswordEnabled == 1;
  DrelDisposeUserDescription(r);
  std::free(r);
  return on;
}

bool DrelProbeUserDescription() {
  DrelUserDescription* r = static_cast<DrelUserDescription*>(std::calloc(1, sizeof(DrelUserDescription)));
  if (r == nullptr) return false;
  const bool came = DrelGetUserDescription(r, 0) != 0;
  DrelDisposeUserDescription(r);
  std::free(r);
  return came;
}

bool DrelSetUserDescription(const DrelUserDescription* r) {
  MDTable* t = MDTableNew();
  if (t == nullptr) return false;
  MDTableSet(t, "name", r->name);
  MDTableSetLong(t, "sex", r->sex);
  MDTableSet(t, "birthDate", r->birthDate);
  MDTableSet(t, "country", r->country);
  MDTableSet(t, "url", r->url);
  MDTableSet(t, "texte", r->text);
  MDTableSetLong(t, "notPublishedInDirectory", r->notPublishedInDirectory);
  MDTableSetLong(t, "adminPasswordEnabled", r->adminPasswordEnabled);
  MDTableSet(t, "~email", r->email);
  MDTableSet(t, "language", r->language);
  MDTableSetLong(t, "interfaceLanguage", LangueProgramme);
  MDTableSetLong(t, "logConsole", r->logConsole);
  std::string icone;
  if (r->pictureIcon && GetHandleSize(r->pictureIcon) > 0) {
    HLock(r->pictureIcon);
    icone = DrelBase64(*r->pictureIcon, GetHandleSize(r->pictureIcon));
    HUnlock(r->pictureIcon);
  }
  MDTableSet(t, "pictureIcon", icone.c_str());
  MDTableSetLong(t, "nbPagesThumbnail", r->nbPagesThumbnail);
  MDTableSetLong(t, "thumbnailSize", r->thumbnailSize);
  MDTableSet(t, "template", r->templateName);
  MDTableSet(t, "currentTemplateName", r->currentTemplateName);
  MDTableSetLong(t, "allowMessages", r->allowMessages);
  MDTableSetLong(t, "sendCopy", r->sendCopy);
  Ptr texte = MDTableToText(t);
  MDTableDispose(t);
  int16_t status = kDrelErreur;
  Ptr p = DrelRequest(&status, r->tilde, "setuserdescription", "data", texte ? texte : "",
                      static_cast<const char*>(nullptr));
  if (texte) DisposePtr(texte);
  if (p) DisposePtr(p);
  return status == kDrelOui;
}

int16_t DrelLoginAs(const char* user, const char* password) {
  char ancien[256], ancienneSession[128];
  CopieDrel(ancien, sizeof ancien, gDrel.utilisateur);
  CopieDrel(ancienneSession, sizeof ancienneSession, gDrel.session);
  DrelSetCurrentUser(user);
  gDrel.session[0] = 0;
  int16_t status = kDrelErreur;
  Ptr param = DrelRequest(&status, 0, "login", "user", user, "value", password, static_cast<const char*>(nullptr));
  if (status == kDrelOui && param && param[0]) {
    DrelSetSession(param);
  } else {
    if (status == kDrelOui) status = kDrelErreur;
    DrelSetCurrentUser(ancien);
    DrelSetSession(ancienneSession);
  }
  if (param) DisposePtr(param);
  return status;
}

bool DrelLogin() {
  char nom[256];
  DrelUserId(nom, 0);
  if (!AskTextById(kMsgDrelNomCompte, nom, 20) || nom[0] == 0) return false;
  return DrelLoginAccount(nom);
}

bool DrelLoginAccount(const char* user) {
  char nom[256];
  CopieDrel(nom, sizeof nom, user);
  char motDePasse[64] = "";
  if (gDrel.demandeMotDePasse == nullptr || !gDrel.demandeMotDePasse(nom, motDePasse, sizeof motDePasse)) return false;
  char ancien[256], ancienneSession[128];
  CopieDrel(ancien, sizeof ancien, gDrel.utilisateur);
  CopieDrel(ancienneSession, sizeof ancienneSession, gDrel.session);
  const int16_t status = DrelLoginAs(nom, motDePasse);
  std::memset(motDePasse, 0, sizeof motDePasse);
  if (status == kDrelOui) {
    if (DrelProbeUserDescription()) return true;
    AvertissementStr(kMsgDrelCompteInconnu);
    DrelSetCurrentUser(ancien);
    DrelSetSession(ancienneSession);
    return false;
  }
  if (!MontreStatutDrel(status)) AvertissementStr(kMsgDrelMotDePasseRefuse);
  return false;
}
