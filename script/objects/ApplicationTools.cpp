// The Application's log and manual tools: the log window's text saved into a file the user
// allows; the manual generated and opened.
#include <cstdio>
#include <cstring>
#include <string>

#include <lua5.1/lua.hpp>

#include "engine/files/ModeRecherche.h"
#include "engine/language/Langue.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/JournalScript.h"
#include "script/MenusScripts.h"
#include "script/objects/Application.h"
#include "script/objects/ApplicationInternal.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptJukebox.h"
#include "script/objects/ScriptRegistry.h"
#include "script/tools/KeywordDictionary.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/manual/ManualFiles.h"
#include "script/tools/manual/ManualGenerator.h"
#include "script/tools/manual/ManualWriter.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelSafeFiles.h"

int VSSaveLog(ScriptState* L) {
  bool ok = false;
  const ScriptWindowRecord* log = lua_gettop(L) == 2 ? ScriptLogWindow(false) : nullptr;
  const int32_t length = log != nullptr && log->te != nullptr && (*log->te)->hText != nullptr ? (*log->te)->length : 0;
  if (length > 0) {
    char path[kIxelPathBufferSize];
    ScriptPathArg(L, 2, path);
    FILE* f = CheckScriptFileAccess(path) ? OpenFileNoFollow(path, "wb") : nullptr;
    if (f != nullptr) {
      ok = std::fwrite(*(*log->te)->hText, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
      if (std::fclose(f) != 0) ok = false;
    }
  }
  lua_pushnumber(L, ok ? 1 : 0);
  return 1;
}

// The online-search mode inverted; switched on, the interface language is opened again.
int VSSwitchQuintle(ScriptState*) {
  const bool on = !EstModeQuintle();
  SetModeQuintle(on);
  if (on) SwitchLanguage(1);
  LogPrintf("%s", on ? "Quintle activated" : "Quintle disabled");
  return 0;
}

int VSIsQuintleMode(ScriptState* L) {
  lua_pushnumber(L, EstModeQuintle() ? 1 : 0);
  return 1;
}

// The catalogue read again (its cache file deleted) and the script menus rebuilt.
int VSUpdateScriptMenu(ScriptState*) {
  RebuildScriptCatalogue();
  return 0;
}

namespace {

bool ManualFlagArg(ScriptState* L, int index, bool absent) {
  return lua_gettop(L) >= index && !lua_isnil(L, index) ? lua_toboolean(L, index) != 0 : absent;
}

}  // namespace

namespace {
constexpr char kDefaultAccessWord[] = "Quorbelin";
std::string gAccessWord = kDefaultAccessWord;
[[maybe_unused]] const bool kAccessWordReset =
    RegisterStateReset(StateLayer::kUpper, [] { gAccessWord = kDefaultAccessWord; });
}  // namespace

void SetManualAccessWord(const char* word) { gAccessWord = word != nullptr ? word : kDefaultAccessWord; }
const char* ManualAccessWord() { return gAccessWord.c_str(); }

// GenerateManual(access word, selector, exportHtml, full, verbose, save, compressed): nothing
// without the exact access word; the defaults are no selector, no export, not full, verbose,
// no save, compressed.
int VSGenerateManual(ScriptState* L) {
  if (lua_gettop(L) < 2 || std::strcmp(GetStringArg(L, 2), gAccessWord.c_str()) != 0) return 0;
  char selector[256] = "";
  const bool hasSelector = lua_gettop(L) >= 3 && lua_type(L, 3) == LUA_TSTRING;
  if (hasSelector) std::snprintf(selector, sizeof selector, "%s", lua_tostring(L, 3));
  const bool exportHtml = ManualFlagArg(L, 4, false), full = ManualFlagArg(L, 5, false);
  const bool verbose = ManualFlagArg(L, 6, true), save = ManualFlagArg(L, 7, false);
  const bool compressed = ManualFlagArg(L, 8, true);
  GenerateManual(hasSelector && selector[0] != 0 ? selector : nullptr, exportHtml, full, verbose, save, compressed);
  return 0;
}

// OpenManual(forceDownload, show, offerDownload).
int VSOpenManual(ScriptState* L) {
  ScriptWindowRecord* w = OpenManual(ManualFlagArg(L, 2, false), ManualFlagArg(L, 3, true), ManualFlagArg(L, 4, true));
  lua_pushboolean(L, w != nullptr);
  return 1;
}

int VSClearLog(ScriptState*) {
  ClearScriptLog();
  return 0;
}

// The keyword dictionary listed into a "Keywords" window.
int VSDumpKeyWordList(ScriptState*) {
  ScriptWindowRecord* w = NewScriptWindow("", 0, "Keywords", kScriptWindowKeywords, false);
  if (w == nullptr || w->te == nullptr) return 0;
  EnsureKeywordDictionary();
  ManualContext c;
  c.output = w;
  c.section = 1;
  TEInhibitRedraw(w->te);
  WriteKeywordAbstract(&c);
  // The Application's own members and methods, which the abstract leaves to the manual.
  const int32_t application = ScriptTypeTag("Application");
  WriteKeywordList(&c, application, kKeywordKindMember, "Application.", "", 2, false, true);
  WriteKeywordList(&c, application, kKeywordKindMethod, "Application.", "(...)", 2, false, false);
  TEAllowRedraw(w->te);
  PlaceElementsEditeurScript(w);
  TESetSelect(0, 0, w->te);
  if (w->dialog != nullptr) ShowWindow(reinterpret_cast<WindowPtr>(w->dialog));
  return 0;
}

int VSWebExportSetup(ScriptState* L) {
  const ScriptJukeboxServices& s = InstalledScriptJukeboxServices();
  bool changed = false;
  const bool ok = s.webExportSetup != nullptr && s.webExportSetup(lua_gettop(L) >= 2 && GetIntArg(L, 2) != 0, &changed);
  lua_pushnumber(L, ok ? 1 : 0);
  lua_pushnumber(L, changed ? 1 : 0);
  return 2;
}

int VSGetWebExportSetup(ScriptState* L) {
  ScriptWebExportValues v{"", {1, 1, 1, 1, 1, 1, 2, 1, 1, 0}};
  const ScriptJukeboxServices& s = InstalledScriptJukeboxServices();
  if (s.webExportValues != nullptr) s.webExportValues(&v);
  lua_pushstring(L, v.commands);
  for (const int32_t value : v.values) lua_pushnumber(L, value);
  return 11;
}

// The catalogue's pages into "installscript" of the program's folder; French interface only.
int VSGenerateWebFolder(ScriptState*) {
  if (LangueProgramme != 0) {
    IxelCollapse("%s", "Pour generer il faut etre en francais !");
    return 0;
  }
  char saved[kIxelPathBufferSize] = "", start[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(saved);
  if (VaDossierDepart() == noErr) GetCurrentFolderPath(start);
  if (saved[0] != 0) ChdirPath(saved);
  if (start[0] == 0) return 0;
  const std::string folder = std::string(start) + "/installscript";
  MakeFolderPath(folder.c_str());
  if (!GenerateScriptCataloguePages(folder.c_str())) LogPrintf("ERROR : Can't open file '%s'", (folder + "/vorscripts.htm").c_str());
  return 0;
}

// Least form: the singing module's language table is never installed: the list is empty and no
//   language has details.
int VSGetVCLangList(ScriptState* L) {
  lua_newtable(L);
  return 1;
}

// Least form: the singing module's language table is never installed: the list is empty and no
//   language has details.
int VSGetVCLangDetails(ScriptState*) { return 0; }
