// The user-space client: one POST a request to the service's script, the body scrambled
// with two check digits (online/userspace/BrouilleurDrel.h), the answer a keyed string table
// with at least "result"; the status codes, the user id and session, the user description
// record and the login. The service's address is a setting (HTTPS only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "online/userspace/MDTable.h"
#include "toolkit/core/IxelTypes.h"

// Status codes of DrelRequest.
constexpr int16_t kDrelOui = 1, kDrelNon = 0, kDrelErreur = -1, kDrelMaintenance = -3, kDrelRefus = -4;
// Exchanges a "timeout" answer may cause before the request is reported as timed out.
constexpr int32_t kDrelMaxContinue = 10;
constexpr int32_t kDrelTexte = 255, kDrelTexteLong = 8192;

struct DrelUserDescription {
  uint8_t tilde;
  Handle pictureIcon;  // tag 'pict', or null
  char user[kDrelTexte];
  char name[kDrelTexte];
  int32_t sex;
  char birthDate[kDrelTexte];
  char country[kDrelTexte];
  char url[kDrelTexte];
  char text[kDrelTexteLong];
  uint8_t notPublishedInDirectory;
  uint8_t adminPasswordEnabled;
  char email[kDrelTexte];
  char language[kDrelTexte];
  char languageList[kDrelTexte];
  char drelUrl[256];
  int32_t spaceMaxSize;
  int16_t nbPagesThumbnail;
  int16_t thumbnailSize;
  char templateName[kDrelTexte];
  char currentTemplateName[kDrelTexte];
  uint8_t allowMessages;
  uint8_t sendCopy;
  int16_t logConsole;
};

// ---- Settings (section "UserSpace" of the preferences): "Server", the request host
// ("https://host[:port]"; plain http only where the HTTP client allows it, the loopback test
// setting); "HomePage"; "Domain", the user spaces' domain.
void GetDrelServeur(char* out, int32_t size);

// ---- The exchange
// The answer as a new table (MDTableDispose) or null when no reply came; a reply that fails
// its check gives "result" err and "reason" "DATA TRANSMISSION ERROR".
MDTable* DrelExchange(const char* action, uint8_t tilde);
// A reply's bytes as DrelExchange reads them: opened and checked, then parsed.
MDTable* DrelReplyTable(const char* bytes, size_t size);
// The status code of an answer's "result" and "reason" (-1 without a result).
int16_t DrelStatusOf(const MDTable* answer);
// The action word and key/value pairs (zero-terminated texts, a null key ends them): the
// answer's "param" as a new pointer block (tag 'parm') or null; *status (may be null) gets the
// code. A "timeout" answer is followed by "continue" requests, at most kDrelMaxContinue.
Ptr DrelRequest(int16_t* status, uint8_t tilde, const char* action, ...) __attribute__((sentinel));
// The same with the pairs in an array of 2 x count texts.
Ptr DrelRequestPairs(int16_t* status, uint8_t tilde, const char* action, const char* const* pairs, int32_t count);
// The action string: the word, then "&key=" and each value URL-encoded, in order.
std::string DrelBuildAction(const char* action, const char* const* pairs, int32_t count);
// Bytes as the service's Base64 text.
std::string DrelBase64(const void* data, int32_t size);
// The logged form: the word and the keys, every value written "*".
std::string DrelRedactedAction(const char* action, const char* const* pairs, int32_t count);

// The id (256 bytes): the current user, or the installation's short identifier; "~" appended
// with the tilde flag.
void DrelUserId(char* out, uint8_t tilde);
bool DrelIsLoggedIn();
void DrelSetCurrentUser(const char* id);
const char* DrelCurrentUser();
// The service's session token: issued at login, carried by every request, "" when none.
void DrelSetSession(const char* session);
const char* DrelSession();
int16_t DrelReplyValue(const MDTable* table, const char* key, char* out, int32_t length);
// out: 512 bytes.
void DrelUserSpaceAddress(const char* user, bool privateSpace, char* out);
void OpenDrelSite();

// The account creation that DrelCheckUser and DrelOpenUserSpace run for an unknown user
// (null: none, the check fails).
void SetDrelAccountCreation(bool (*create)());
int16_t DrelUserExists(char* user, uint8_t tilde);
bool DrelCheckUser(char* user, uint8_t tilde);
void DrelOpenUserSpace(bool privateSpace);
void DrelDefaultUserName(char* out);
void DrelClearUserDescription(DrelUserDescription* record, uint8_t tilde);
void DrelDisposeUserDescription(DrelUserDescription* record);
// The fields of a description answer's param into the record (its defaults set before).
void DrelReadUserDescription(const char* param, DrelUserDescription* record);
int16_t DrelGetUserDescription(DrelUserDescription* record, uint8_t tilde);
int16_t DrelLoadUserDescription(DrelUserDescription* record, const char* id);
bool DrelAdminPasswordEnabled(uint8_t tilde);
bool DrelProbeUserDescription();
bool DrelSetUserDescription(const DrelUserDescription* record);
// Asks the account and its password and logs in: the service checks the password and
// issues the session. True when the account was accepted.
bool DrelLogin();
// Asks that account's password and logs in as it; the former account and session stay
// when it fails.
bool DrelLoginAccount(const char* user);
// The same with the account and password given (no dialog): status of the "login" action.
int16_t DrelLoginAs(const char* user, const char* password);

// ---- The console log: every exchange, values never written.
void SetDrelLogging(bool on);
bool DrelLogging();
// Where log lines go (null: the standard error).
void SetDrelLogSink(void (*sink)(const char* line));
// The password asked at login (null: the one-field password dialog). True with the text on OK.
void SetDrelPasswordPrompt(bool (*prompt)(const char* user, char* password, int32_t size));
