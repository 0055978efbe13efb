// Global functions that include and run other scripts, copy an object's members into a
// table and back, and add a text to the script's error reports.
#include <cstring>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/paths/FichiersApplication.h"
#include "script/EtatScript.h"
#include "script/MenusScripts.h"
#include "script/engine/ScriptServices.h"
#include "script/objects/ApplicationInternal.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr size_t kScriptNameSize = 256;

// The name (cut to 255 characters) with its extension replaced by "vos"; room for it.
void IncludeFileName(const char* given, char* name, size_t size) {
  strncpy(name, given, kScriptNameSize - 1);
  name[kScriptNameSize - 1] = 0;
  if (size >= kScriptNameSize + 8) ChangeExtension(name, "vos");
}

// 1 when the file found under the name ran (or opened as a new floating window).
int RunFoundFile(ScriptState* state, const char* name) {
  if (HasExtension(name, "vof")) {
    if (OpenScriptByName(name, 0, 0) != nullptr) return 1;
  }
  return RunScriptFile(state, name) == 0 ? 1 : 0;
}

// The one argument of Run and ScriptEdit, cut to 255 characters; false (nothing to answer)
// with another count, and after raising "Run : bad argument." for an empty name.
bool ScriptNameArg(ScriptState* state, char (&name)[kScriptNameSize]) {
  if (lua_gettop(state) != 1) return false;
  strncpy(name, GetStringArg(state, 1), sizeof name - 1);
  name[sizeof name - 1] = 0;
  if (name[0] != 0) return true;
  ScriptError("Run : bad argument.");
  return false;
}

bool IsObjectValue(ScriptState* state, int index) {
  return lua_isuserdata(state, index) || lua_istable(state, index);
}

// The entries of the dictionary that name readable (or writable) members of the tag.
template <typename Visit>
void VisitMembers(int32_t tag, bool writableOnly, Visit visit) {
  EnsureKeywordDictionary();
  const int32_t count = CountSortedKeywords();
  for (int32_t i = 0; i < count; ++i) {
    const KeywordEntry* e = SortedKeywordEntry(i);
    if (e == nullptr || e->type != tag || e->kind != kKeywordKindMember) continue;
    if ((e->flags & kKeywordAccessRead) == 0 && !writableOnly) continue;
    if (writableOnly && (e->flags & kKeywordAccessWrite) == 0) continue;
    visit(e->name);
  }
}

}  // namespace

int VSInclude(ScriptState* state) {
  const int count = lua_gettop(state);
  for (int i = 1; i <= count; ++i) {
    if (!lua_isstring(state, i) || lua_tostring(state, i)[0] == 0) {
      ScriptError("Include : bad argument.");
      return 0;
    }
    char name[kScriptNameSize + 8];
    IncludeFileName(lua_tostring(state, i), name, sizeof name);
    PushPath("Include");
    if (!FindIncludeFile(name)) {
      PopPath("Include");
      ScriptError("Included file '%s' not found.", name);
      return 0;
    }
    const int result = RunScriptFile(state, name);
    PopPath("Include");
    if (result != 0) {
      ScriptError("Can't run file '%s'", name);
      return 0;
    }
  }
  return 0;
}

int VSUse(ScriptState*) { return 0; }

int VSRun(ScriptState* state) {
  char name[kScriptNameSize];
  if (!ScriptNameArg(state, name)) return 0;
  PushPath("Run");
  int result = FindIncludeFile(name) ? RunFoundFile(state, name) : 0;
  if (result == 0) result = RunCatalogueScript(name) != 0 ? 1 : 0;
  PopPath("Run");
  lua_pushnumber(state, result);
  return 1;
}

int VSScriptEdit(ScriptState* state) {
  char name[kScriptNameSize];
  if (!ScriptNameArg(state, name)) return 0;
  PushPath("ScriptEdit");
  const int result = FindIncludeFile(name) && OpenScriptFile(name) ? 1 : 0;
  PopPath("ScriptEdit");
  lua_pushnumber(state, result);
  return 1;
}

int VSGetLocalCopy(ScriptState* state) {
  if (lua_gettop(state) < 1 || !IsObjectValue(state, 1)) return 0;
  const int32_t tag = VSTag(state, 1);
  const bool writableOnly = lua_gettop(state) >= 2 && GetIntArg(state, 2) != 0;
  const bool withoutObjects = lua_gettop(state) >= 3 && GetIntArg(state, 3) != 0;
  lua_newtable(state);
  const int copy = lua_gettop(state);
  VisitMembers(tag, writableOnly, [&](const char* name) {
    lua_pushstring(state, name);
    lua_gettable(state, 1);
    if (lua_isnil(state, -1) || (withoutObjects && IsObjectValue(state, -1))) {
      lua_pop(state, 1);
      return;
    }
    lua_setfield(state, copy, name);
  });
  return 1;
}

int VSPutLocalCopy(ScriptState* state) {
  if (lua_gettop(state) != 2 || !lua_istable(state, 1) || !IsObjectValue(state, 2)) {
    ScriptError("PutLocalCopy : Bad parameter");
    return 0;
  }
  VisitMembers(VSTag(state, 2), true, [&](const char* name) {
    lua_pushstring(state, name);
    lua_rawget(state, 1);
    const bool usable = !lua_isnil(state, -1) && !IsObjectValue(state, -1);
    if (usable) {
      lua_pushstring(state, name);
      lua_insert(state, -2);
      lua_settable(state, 2);
    } else {
      lua_pop(state, 1);
    }
  });
  lua_pushvalue(state, 2);
  return 1;
}

int VSSetErrorMessage(ScriptState* state) {
  if (lua_gettop(state) == 1) SetScriptExtraErrorText(GetRawStringArg(state, 1));
  return 0;
}
