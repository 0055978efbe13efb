// The Internet script type (handle objects): web pages opened in the browser (http and https
// only), resources downloaded over https into files the user allows, and the mail checks.
#include "script/objects/ScriptTypes.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "script/objects/Application.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptFrame.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelHttps.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

// Gives scripts a global Internet object that can open a web page, download a file and send a
// mail. VXGetValueInternet finds these methods by name; the object has no fields, so setting one
// ends in an error. Pages and downloads go to the toolkit once the address, and for a download the
// file path, has been checked. Mail goes through services that must first be put in place with
// InstallScriptMailServices, and is sent only after the user agrees. Downloads and mails answer
// with a number, opening a page with nothing.
int VSOpenWebPage(ScriptState* state);
int VSSendMail(ScriptState* state);
int VSDownloadFile(ScriptState* state);

struct InternetTypeState {
  int32_t tag = 0;
};
InternetTypeState gInternetType;
ScriptMethodRecord gInternetMethods[] = {
    {"OpenWebPage", VSOpenWebPage, 0}, {"SendMail", VSSendMail, 0}, {"DownloadFile", VSDownloadFile, 0}, {"", nullptr, 0}};
void ResetInternetType() {
  gInternetType = InternetTypeState{};
  ResetScriptMethodTags(gInternetMethods);
}
[[maybe_unused]] const bool kInternetTypeReset = RegisterStateReset(StateLayer::kUpper, ResetInternetType);

// 536870912 bytes, computed in 64 bits like the limit it stands in for.
constexpr int64_t kDefaultDownloadLimit = int64_t{512} << 20;

// The browser's address: "http://" before a text without a scheme; false for a scheme other
// than http and https, or an empty text.
bool WebPageAddress(const char* text, char* out, size_t size) {
  if (text == nullptr || text[0] == 0) return false;
  const char* scheme = std::strstr(text, "://");
  // snprintf returns the length the whole text would need, so a result of size or more means it
  // was cut. The answer is then false, and a shortened address is not opened.
  if (scheme == nullptr) return std::snprintf(out, size, "http://%s", text) < static_cast<int>(size);
  // The scheme is whatever stands before the first "://". A text that has it further on, in a
  // query for instance, is therefore refused too. Comparing the length as well keeps out longer
  // words that merely begin with http.
  const size_t n = static_cast<size_t>(scheme - text);
  if (!((n == 4 && strncasecmp(text, "http", 4) == 0) || (n == 5 && strncasecmp(text, "https", 5) == 0))) return false;
  return std::snprintf(out, size, "%s", text) < static_cast<int>(size);
}

int VSOpenWebPage(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  char url[2048];
  if (WebPageAddress(GetStringArg(L, 2), url, sizeof url)) OpenURL(url);
  return 0;
}

int PushMailResult(ScriptState* L, bool sent) {
  lua_pushnumber(L, sent ? 1 : 0);
  return 1;
}

// The largest download, the "Support" setting "ScriptDownloadLimit" (bytes; 512 MiB by default).
int64_t DownloadLimit() {
  char value[32];
  GetPrefString("Support", "ScriptDownloadLimit", "", value, sizeof value);
  // atoll gives 0 for a text without a number, so a missing, zero or negative setting falls back
  // to the default, while "1048576" sets a limit of 1 MiB.
  const long long n = std::atoll(value);
  return n > 0 ? static_cast<int64_t>(n) : kDefaultDownloadLimit;
}

int VSDownloadFile(ScriptState* L) {
  if (lua_gettop(L) < 4) return 0;
  char host[2048], request[2048], path[kIxelPathBufferSize];
  std::snprintf(host, sizeof host, "%s", GetStringArg(L, 2));
  std::snprintf(request, sizeof request, "%s", GetStringArg(L, 3));
  ScriptPathArg(L, 4, path);
  // Only https: a plain http address is refused as no answer.
  if (strncasecmp(host, "http://", 7) == 0) {
    lua_pushnumber(L, -3);
    return 1;
  }
  // Comes before the request, so nothing is fetched for a refused path. The script gets 213 here,
  // the same number that the result -43 is turned into below.
  if (!CheckScriptFileAccess(path)) {
    lua_pushnumber(L, 213);
    return 1;
  }
  const int16_t code = HttpGetToFile(host, request, 0, path, nullptr, nullptr, DownloadLimit());
  lua_pushnumber(L, code == -43 ? 213 : code);
  return 1;
}

// Stays across resets: installed once by the shell at start.
ScriptMailServices gScriptMail;

constexpr int16_t kMessageScriptMail = 510;

bool IsMailText(ScriptState* L, int n) { return lua_type(L, n) == LUA_TSTRING || lua_type(L, n) == LUA_TNUMBER; }

// The user confirms each mail, shown with its recipient and attachment.
bool ConfirmScriptMail(const char* recipient, const char* attachment) {
  char shown[2048];
  if (attachment[0] != 0) std::snprintf(shown, sizeof shown, "%s (%s)", recipient, attachment);
  else std::snprintf(shown, sizeof shown, "%s", recipient);
  char question[4096];
  FillScriptQuestion(FormatMessage(kMessageScriptMail, "s", "A script wants to send a mail to %s. Send it?"), shown,
                     question, sizeof question);
  // Only the low byte of the answer counts, and a zero there means no.
  return (ConfirmeTexte(nullptr, 0, question) & 0xFF) != 0;
}

// Answers 1 when the mail was handed over and 0 for each refusal on the way. The subject and the
// text are required; recipient, copy flag, attachment and information may be left out. The user is
// asked last, after the arguments and the attachment have passed their checks.
int VSSendMail(ScriptState* L) {
  const int top = lua_gettop(L);
  // Argument 2 has to equal today's day number, and a send service must be installed; otherwise
  // the call ends here.
  if (top < 5 || GetIntArg(L, 2) != ScriptTodayJulianDay() || gScriptMail.send == nullptr) return PushMailResult(L, false);
  if (!IsMailText(L, 3) || !IsMailText(L, 5) || top < 6 || !IsMailText(L, 6)) return PushMailResult(L, false);
  char recipient[512] = "", subject[1024], attachment[kIxelPathBufferSize] = "", information[1024] = "";
  if (IsMailText(L, 4)) std::snprintf(recipient, sizeof recipient, "%s", GetStringArg(L, 4));
  std::snprintf(subject, sizeof subject, "%s", GetStringArg(L, 5));
  // A copy is the default when the argument is absent. Only its low byte is looked at, so 0 turns
  // the copy off.
  const bool copy = top < 7 || (GetIntArg(L, 7) & 0xFF) != 0;
  if (top >= 8 && IsMailText(L, 8)) ScriptPathArg(L, 8, attachment);
  if (top >= 9 && IsMailText(L, 9)) std::snprintf(information, sizeof information, "%s", GetStringArg(L, 9));
  char shownRecipient[512];
  // The default recipient is fetched just for the question to the user. The send service still
  // receives the empty recipient.
  if (recipient[0] == 0 && gScriptMail.defaultRecipient != nullptr) {
    gScriptMail.defaultRecipient(shownRecipient, sizeof shownRecipient);
  } else {
    std::snprintf(shownRecipient, sizeof shownRecipient, "%s", recipient);
  }
  // An attachment comes only from where the script may reach files.
  if (attachment[0] != 0 && !CheckScriptFileAccess(attachment)) return PushMailResult(L, false);
  if (!ConfirmScriptMail(shownRecipient, attachment)) return PushMailResult(L, false);
  char folder[kIxelPathBufferSize] = "", name[kIxelPathBufferSize] = "";
  if (attachment[0] != 0) SplitPath(attachment, folder, name);
  // The text is copied out of the stack: the sending may run the event loop.
  const char* text = GetStringArg(L, 6);
  const size_t length = std::strlen(text);
  char* body = static_cast<char*>(std::malloc(length + 1));
  if (body == nullptr) return PushMailResult(L, false);
  // The extra byte brings the closing zero along, so the copy is a complete C string.
  std::memcpy(body, text, length + 1);
  const int16_t code = gScriptMail.send(recipient, subject, body, folder, name, copy, information);
  std::free(body);
  return PushMailResult(L, code == 0);
}

}  // namespace

// Until this has run the send pointer is null and SendMail answers 0.
void InstallScriptMailServices(const ScriptMailServices& services) { gScriptMail = services; }

int VXGetValueInternet(ScriptState* L) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueInternet");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  if (PushMethodByName(L, VSToPointer(L, 1), key, gInternetMethods)) return 1;
  ScriptError("Method '%s' is not part of object Internet", key);
  return 0;
}

// There is nothing to set: a well-formed call copies the key for the message and then reports the
// field as unknown.
int VXSetValueInternet(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueInternet");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  ScriptError("SetValue : Field '%s' unknown in Internet", key);
  return 0;
}

void RegisterTypeInternet(ScriptState* state) {
  gInternetType.tag = NewScriptType(state, VXGetValueInternet, VXSetValueInternet);
  SetScriptNullGlobal(state, gInternetType.tag, "Internet");
  RegisterMethodTable(state, gInternetMethods);
}

int32_t ScriptTagInternet() { return gInternetType.tag; }

// Runs the getter and then the setter once each, with a name no method has, under the matching
// read or write context. The calls ask for no results, and the stack is put back to its height
// after each.
void CollectKeywordsInternet(ScriptState* state) {
  SetKeywordContext(gInternetType.tag, kKeywordAccessRead);
  AddKeyword("Internet", kKeywordKindName);
  const int top = lua_gettop(state);
  lua_pushcfunction(state, VXGetValueInternet);
  PushTaggedObject(state, gInternetType.tag, nullptr);
  lua_pushstring(state, "????");
  lua_call(state, 2, 0);
  lua_settop(state, top);
  SetKeywordContext(gInternetType.tag, kKeywordAccessWrite);
  lua_pushcfunction(state, VXSetValueInternet);
  PushTaggedObject(state, gInternetType.tag, nullptr);
  lua_pushstring(state, "????");
  // The value itself does not matter, but the setter accepts exactly three arguments.
  PushTaggedObject(state, gInternetType.tag, nullptr);
  lua_call(state, 3, 0);
  lua_settop(state, top);
  // Leaves no context of this type behind for whatever is collected next.
  SetKeywordContext(0, 0);
}
