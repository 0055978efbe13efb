// The Internet script type (handle objects): web pages opened in the browser (http and https
// only), resources downloaded over https into files the user allows, and the mail checks.
#include "script/objects/ScriptTypes.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptFrame.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelHttps.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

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

constexpr int64_t kDefaultDownloadLimit = int64_t{512} << 20;

// The browser's address: "http://" before a text without a scheme; false for a scheme other
// than http and https, or an empty text.
bool WebPageAddress(const char* text, char* out, size_t size) {
  if (text == nullptr || text[0] == 0) return false;
  const char* scheme = std::strstr(text, "://");
  if (scheme == nullptr) return std::snprintf(out, size, "http://%s", text) < static_cast<int>(size);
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

// The largest download, the "Support" setting "ScriptDownloadLimit" (bytes; 512 MiB by default).
int64_t DownloadLimit() {
  char value[32];
  GetPrefString("Support", "ScriptDownloadLimit", "", value, sizeof value);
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
  if (!CheckScriptFileAccess(path)) {
    lua_pushnumber(L, 213);
    return 1;
  }
  const int16_t code = HttpGetToFile(host, request, 0, path, nullptr, nullptr, DownloadLimit());
  lua_pushnumber(L, code == -43 ? 213 : code);
  return 1;
}

// Least form: the web mailer is the online services' and not reachable from the scripts'
//   layer: nothing is sent (0).
int VSSendMail(ScriptState* L) {
  lua_pushnumber(L, 0);
  return 1;
}

}  // namespace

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
  PushTaggedObject(state, gInternetType.tag, nullptr);
  lua_call(state, 3, 0);
  lua_settop(state, top);
  SetKeywordContext(0, 0);
}
